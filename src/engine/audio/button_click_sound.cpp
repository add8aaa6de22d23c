#include "engine/audio/button_click_sound.h"

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/log/log.h"
#include "engine/audio/audio_system.h"
#include "engine/ui/button.h"

namespace engine {

void ButtonClickSound::Awake() {
    if (cue.empty()) {
        Log::Error("ButtonClickSound on '" + Object().Path() + "': field 'cue' is empty");
        return;
    }
    // Buttons keep their listeners for good; the handle turns this one's into a no-op once
    // the component is gone.
    const Handle<ButtonClickSound> self = MakeHandle(this);
    for (Button* button : Object().GetComponentsInChildren<Button>(true)) {
        button->AddClickListener([self] {
            if (const ButtonClickSound* sound = self.Get()) {
                PlayCue(sound->GetWorld(), sound->cue);
            }
        });
    }
}

}  // namespace engine
