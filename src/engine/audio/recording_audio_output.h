#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_output.h"

namespace engine {

/// An output that plays nothing and keeps every cue it is given, in order, and the music it
/// was last told to play and how loud: the headless backend's, for tests and scripted play.
class RecordingAudioOutput : public AudioOutput {
  public:
    void Play(std::string_view cue) override;
    void PlayMusic(std::string_view track) override { music_ = track; }
    void SetMusicVolume(float volume) override { musicVolume_ = volume; }

    /// The track looping now; "" for none.
    const std::string& Music() const { return music_; }
    float MusicVolume() const { return musicVolume_; }

    /// Every cue played since construction or the last Clear, oldest first.
    const std::vector<std::string>& Played() const { return played_; }
    void Clear() { played_.clear(); }

  private:
    std::vector<std::string> played_;
    std::string music_;
    float musicVolume_ = 1;
};

}  // namespace engine
