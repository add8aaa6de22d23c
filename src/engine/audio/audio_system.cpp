/*
 * Puts the stored mute switches between those who ask for sound and the output that makes it. A
 * cue is checked once, when asked for; music is kept as a wish and compared with what the output
 * was last told, on request and again in each Render phase. The free functions reach the system
 * through the world and do nothing without one.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "bimbop/engine/store/stored_settings.h"

namespace engine {

AudioSystem::AudioSystem(World& world, AudioOutput& output) : world_(world), output_(output) {
    world_.AddSystem(this);
}

AudioSystem::~AudioSystem() {
    world_.RemoveSystem(this);
}

void AudioSystem::Play(std::string_view cue) {
    if (IsMuted() || std::find(playedThisFrame_.begin(), playedThisFrame_.end(), cue) !=
                         playedThisFrame_.end()) {
        return;
    }
    // Noted only once the cue really plays: one refused while muted can still sound later in the
    // same frame if the switch is flipped.
    playedThisFrame_.emplace_back(cue);
    output_.Play(cue);
}

bool AudioSystem::IsMuted() const {
    return MutedIn(world_.Store());
}

void AudioSystem::SetMuted(bool muted) {
    SetMutedIn(world_.Store(), muted);
}

void AudioSystem::PlayMusic(std::string_view track) {
    track_ = track;
    ApplyMusic();
}

void AudioSystem::LowerMusic(bool lowered) {
    if (lowered != lowered_) {
        lowered_ = lowered;
        output_.SetMusicVolume(lowered ? kLoweredMusicVolume : 1);
    }
}

// Muting counts as wanting "". With track_ "title" playing, a mute sends "" once and leaves track_
// alone; after unmuting, "title" differs from "" and is sent again, so it starts from its
// beginning.
void AudioSystem::ApplyMusic() {
    const std::string wanted = MusicMutedIn(world_.Store()) ? std::string() : track_;
    if (wanted != playing_) {
        playing_ = wanted;
        output_.PlayMusic(wanted);
    }
}

void AudioSystem::Step(FramePhase phase) {
    if (phase == FramePhase::Render) {
        playedThisFrame_.clear();
        ApplyMusic();
    }
}

bool AudioSystem::MutedIn(const StoredSettings& store) {
    return store.GetInt(kMutedKey, 0) != 0;
}

void AudioSystem::SetMutedIn(StoredSettings& store, bool muted) {
    store.SetInt(kMutedKey, muted ? 1 : 0);
}

bool AudioSystem::MusicMutedIn(const StoredSettings& store) {
    return store.GetInt(kMusicMutedKey, 0) != 0;
}

void LowerMusic(const World& world, bool lowered) {
    if (AudioSystem* audio = world.FindSystem<AudioSystem>()) {
        audio->LowerMusic(lowered);
    }
}

void PlayCue(const World& world, std::string_view cue) {
    if (AudioSystem* audio = world.FindSystem<AudioSystem>()) {
        audio->Play(cue);
    }
}

}  // namespace engine
