#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/core/world.h"

namespace engine {

class StoredSettings;

/// Plays named sound cues ("right", "press") through an output unless sound is muted. The
/// mute switch lives in the world's stored settings under kMutedKey (1 muted; 0 or missing,
/// sound on), so it outlasts a relaunch and a control can flip it in a world without an audio
/// system too. A cue asked for again in the same frame plays once: stacked copies of one sound
/// only sound louder. Adds itself to the world on construction and removes itself on
/// destruction, so it must not outlive the world; the world's store must be set before Play,
/// IsMuted or SetMuted. Main thread only.
class AudioSystem : public FrameSystem {
  public:
    /// The stored-settings key of the mute switch.
    static constexpr std::string_view kMutedKey = "soundMuted";

    /// The output must outlive the system.
    AudioSystem(World& world, AudioOutput& output);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Plays the cue, unless muted or already played in this frame.
    void Play(std::string_view cue);
    /// The stored mute switch.
    bool IsMuted() const;
    /// Stores the mute switch; cues already sounding finish (they are short).
    void SetMuted(bool muted);

    /// Forgets the frame's cues at its end.
    void Step(FramePhase phase) override;

    /// The mute switch as the store holds it.
    static bool MutedIn(const StoredSettings& store);
    /// Writes the mute switch into the store.
    static void SetMutedIn(StoredSettings& store, bool muted);

  private:
    World& world_;
    AudioOutput& output_;
    std::vector<std::string> playedThisFrame_;
};

/// Plays the cue through the world's audio system; a world without one stays silent.
void PlayCue(const World& world, std::string_view cue);

}  // namespace engine
