/*
 * Keeps two looks in step with the stored mute switch, which is read afresh on each enable and
 * each toggle rather than kept in the component.
 */
#include "engine/audio/sound_toggle.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/store/stored_settings.h"

namespace engine {

void SoundToggle::Awake() {
    for (const auto& [look, field] :
         {std::pair{&soundOnLook, "soundOnLook"}, std::pair{&mutedLook, "mutedLook"}}) {
        if (!*look) {
            Log::Error("SoundToggle on '" + Object().Path() + "': field '" + field +
                       "' names no object");
        }
    }
}

void SoundToggle::OnEnable() {
    ShowState(AudioSystem::MutedIn(GetWorld().Store()));
}

void SoundToggle::Toggle() {
    StoredSettings& store = GetWorld().Store();
    const bool muted = !AudioSystem::MutedIn(store);
    // Stored before the looks change, so code that runs as a look is activated already reads the
    // new state.
    AudioSystem::SetMutedIn(store, muted);
    ShowState(muted);
}

void SoundToggle::ShowState(bool muted) {
    // An unset or destroyed look is skipped, so the other still follows.
    if (SceneObject* on = soundOnLook.Get()) {
        on->SetActive(!muted);
    }
    if (SceneObject* off = mutedLook.Get()) {
        off->SetActive(muted);
    }
}

}  // namespace engine
