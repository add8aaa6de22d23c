/*
 * Flips one of the two stored mute switches and shows the matching look. Key picks the switch from
 * the channel, and the store alone holds the state, so OnEnable reads it afresh. No audio system
 * is called here: it reads the same keys itself.
 */
#include "engine/audio/sound_toggle.h"

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/store/stored_settings.h"
#include "engine/audio/audio_system.h"

namespace engine {

std::string_view SoundToggle::Key() const {
    return channel == "music" ? AudioSystem::kMusicMutedKey : AudioSystem::kMutedKey;
}

void SoundToggle::Awake() {
    if (channel != "sound" && channel != "music") {
        Log::Error("SoundToggle on '" + Object().Path() + "': field 'channel' is '" + channel +
                   "', not \"sound\" or \"music\"; it switches the sound");
        channel = "sound";
    }
    for (const auto& [look, field] :
         {std::pair{&soundOnLook, "soundOnLook"}, std::pair{&mutedLook, "mutedLook"}}) {
        if (!*look) {
            Log::Error("SoundToggle on '" + Object().Path() + "': field '" + field +
                       "' names no object");
        }
    }
}

void SoundToggle::OnEnable() {
    ShowState(GetWorld().Store().GetInt(Key(), 0) != 0);
}

void SoundToggle::Toggle() {
    StoredSettings& store = GetWorld().Store();
    // This is the new state, not the old: a stored 0 or a missing key gives true and stores 1,
    // while a stored 1 gives false and stores 0.
    const bool muted = store.GetInt(Key(), 0) == 0;
    store.SetInt(Key(), muted ? 1 : 0);
    ShowState(muted);
}

void SoundToggle::ShowState(bool muted) {
    if (SceneObject* on = soundOnLook.Get()) {
        on->SetActive(!muted);
    }
    if (SceneObject* off = mutedLook.Get()) {
        off->SetActive(muted);
    }
}

}  // namespace engine
