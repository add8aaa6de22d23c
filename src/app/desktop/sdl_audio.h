#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_output.h"

struct Mix_Chunk;

namespace app::desktop {

/// Keeps the sound libraries under SDL from printing their own errors on the terminal; the
/// game logs the one failure that matters. Called before SDL's audio starts.
void QuietSoundLibraries();

/// The folder the build writes the sound cues into (scripts/make-sounds).
std::filesystem::path BuiltSoundFolder();

/// Plays the audio system's cues through SDL_mixer: the cue "right" is "right.wav" of the
/// sound folder, every such file loaded at construction. It fails soft: without an audio
/// device, a mixer or the folder it logs a warning and stays silent, and the game plays on;
/// a cue without a sound is warned about once. Starts and stops SDL's audio subsystem itself.
/// Main thread only; one at a time, since it owns the mixer.
class SdlAudioOutput : public engine::AudioOutput {
  public:
    explicit SdlAudioOutput(std::filesystem::path soundFolder);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    /// Starts the cue's sound on a free channel; when all are busy, the cue is skipped.
    void Play(std::string_view cue) override;

    /// True when the audio device and the mixer are open.
    bool IsOpen() const { return open_; }
    /// The cues that have a sound, in name order.
    std::vector<std::string> Cues() const;
    /// How many sounds are playing now.
    int Playing() const;

  private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };

    bool OpenDevice();
    void LoadSounds();

    std::filesystem::path folder_;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>, std::less<>> sounds_;
    std::set<std::string, std::less<>> warnedCues_;
    bool open_ = false;
    bool audioStarted_ = false;
};

}  // namespace app::desktop
