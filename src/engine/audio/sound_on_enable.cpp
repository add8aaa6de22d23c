/*
 * Plays its cue on every enabling; an empty one is reported in Awake and skipped quietly in
 * OnEnable.
 */
#include "engine/audio/sound_on_enable.h"

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/log/log.h"
#include "engine/audio/audio_system.h"

namespace engine {

void SoundOnEnable::Awake() {
    if (cue.empty()) {
        Log::Error("SoundOnEnable on '" + Object().Path() + "': field 'cue' is empty");
    }
}

void SoundOnEnable::OnEnable() {
    if (!cue.empty()) {
        PlayCue(GetWorld(), cue);
    }
}

}  // namespace engine
