#pragma once

#include <string_view>

namespace engine {

/// Where the audio system's cues sound: a platform's mixer, or a recording for tests. Play
/// returns at once (the mixing happens elsewhere) and never throws; an output that cannot
/// play stays silent.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    /// Starts the named cue's sound; an output without that cue stays silent.
    virtual void Play(std::string_view cue) = 0;
    /// Loops the named music track from its start in place of the one playing; "" stops the
    /// music. An output without music, or without that track, stays silent.
    virtual void PlayMusic(std::string_view track) { static_cast<void>(track); }
    /// The music's loudness, 0 (silent) to 1 (as recorded).
    virtual void SetMusicVolume(float volume) { static_cast<void>(volume); }
};

}  // namespace engine
