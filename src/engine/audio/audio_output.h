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
};

}  // namespace engine
