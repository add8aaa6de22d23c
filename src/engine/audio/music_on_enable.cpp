/*
 * Hands the world's audio system one track when enabled and another when disabled.
 */
#include "engine/audio/music_on_enable.h"

#include "bimbop/engine/core/world.h"
#include "engine/audio/audio_system.h"

namespace engine {

void MusicOnEnable::OnEnable() {
    if (AudioSystem* audio = GetWorld().FindSystem<AudioSystem>()) {
        audio->PlayMusic(track);
    }
}

void MusicOnEnable::OnDisable() {
    AudioSystem* audio = GetWorld().FindSystem<AudioSystem>();
    // PlayMusic takes "" as a request to stop, so an empty trackOnHide must not reach it.
    if (audio != nullptr && !trackOnHide.empty()) {
        audio->PlayMusic(trackOnHide);
    }
}

}  // namespace engine
