#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bimbop/engine/core/world.h"
#include "engine/audio/audio_output.h"

namespace engine {

class StoredSettings;

/// Plays named sound cues ("right", "press") through an output unless sound is muted, and
/// loops a music track unless music is muted. The two mute switches live in the world's stored
/// settings under kMutedKey and kMusicMutedKey (1 muted; 0 or missing, on), so they outlast a
/// relaunch and a control can flip them in a world without an audio system too; a flipped
/// music switch takes effect by the end of the frame. A cue asked for again in the same frame plays
/// once: stacked copies of one sound only sound louder. Adds itself to the world on construction
/// and removes itself on destruction, so it must not outlive the world; the world's store must be
/// set before Play, IsMuted or SetMuted. Main thread only.
class AudioSystem : public FrameSystem {
  public:
    /// The stored-settings key of the mute switch.
    static constexpr std::string_view kMutedKey = "soundMuted";
    /// The stored-settings key of the music's mute switch.
    static constexpr std::string_view kMusicMutedKey = "musicMuted";
    /// How loud the music plays while it is lowered (an advert with its own sound).
    static constexpr float kLoweredMusicVolume = 0.2f;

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

    /// Loops `track` from now on (the same track already playing goes on); "" stops the music.
    /// While music is muted the track is remembered and starts when it is unmuted.
    void PlayMusic(std::string_view track);
    /// The track asked for last; "" for none.
    const std::string& Music() const { return track_; }
    /// Lowers the music (while something else must be heard), or brings it back.
    void LowerMusic(bool lowered);

    /// Forgets the frame's cues at its end, and follows the stored music switch.
    void Step(FramePhase phase) override;

    /// The mute switch as the store holds it.
    static bool MutedIn(const StoredSettings& store);
    /// Writes the mute switch into the store.
    static void SetMutedIn(StoredSettings& store, bool muted);
    /// The music's mute switch as the store holds it.
    static bool MusicMutedIn(const StoredSettings& store);

  private:
    void ApplyMusic();

    World& world_;
    AudioOutput& output_;
    std::vector<std::string> playedThisFrame_;
    std::string track_;
    // What the output was last told: the track it loops and whether the music was muted.
    std::string playing_;
    bool lowered_ = false;
};

/// Plays the cue through the world's audio system; a world without one stays silent.
void PlayCue(const World& world, std::string_view cue);
/// Lowers the music of the world's audio system, or brings it back; a world without one
/// stays silent.
void LowerMusic(const World& world, bool lowered);

}  // namespace engine
