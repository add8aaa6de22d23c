/*
 * Ties the sound components' fields, and SoundToggle's one operation, to the names they are looked
 * up by.
 */
#include "engine/audio/audio_registration.h"

#include "engine/audio/button_click_sound.h"
#include "engine/audio/music_on_enable.h"
#include "engine/audio/sound_on_enable.h"
#include "engine/audio/sound_toggle.h"
#include "engine/core/operations.h"
#include "engine/scene/component_registry.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.Register<SoundOnEnable>().Field("cue", &SoundOnEnable::cue);
    registry.Register<ButtonClickSound>().Field("cue", &ButtonClickSound::cue);
    registry.Register<MusicOnEnable>()
        .Field("track", &MusicOnEnable::track)
        .Field("trackOnHide", &MusicOnEnable::trackOnHide);
    registry.Register<SoundToggle>()
        .Field("channel", &SoundToggle::channel)
        .Field("soundOnLook", &SoundToggle::soundOnLook)
        .Field("mutedLook", &SoundToggle::mutedLook);
    // Fields go into the registry passed in, but operations go into the running runtime's own, so
    // a runtime must be current when this is called. Repeating the call replaces the entry, since
    // the operation registry assigns over an existing name.
    OperationRegistry::Instance().Register("Toggle", &SoundToggle::Toggle);
}

}  // namespace engine
