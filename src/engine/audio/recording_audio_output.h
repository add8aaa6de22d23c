#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_output.h"

namespace engine {

/// An output that plays nothing and keeps every cue it is given, in order: the headless
/// backend's, for tests and scripted play.
class RecordingAudioOutput : public AudioOutput {
  public:
    void Play(std::string_view cue) override;

    /// Every cue played since construction or the last Clear, oldest first.
    const std::vector<std::string>& Played() const { return played_; }
    void Clear() { played_.clear(); }

  private:
    std::vector<std::string> played_;
};

}  // namespace engine
