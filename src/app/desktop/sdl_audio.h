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
struct _Mix_Music;

namespace app::desktop {

/// Keeps the sound libraries under SDL from printing their own errors on the terminal; the
/// game logs the one failure that matters. Called before SDL's audio starts.
void QuietSoundLibraries();

/// The folder the build writes the sound cues into (scripts/make-sounds).
std::filesystem::path BuiltSoundFolder();

/// Plays the audio system's cues and music through SDL_mixer: the cue "right" is "right.wav"
/// of the sound folder, the music track "title" its "title.ogg" (streamed, looping), every
/// such file opened at construction. It fails soft: without an audio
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
    /// Fades the track in, looping, in place of the music playing; "" fades the music out.
    void PlayMusic(std::string_view track) override;
    /// Scales the music's loudness (kept below the cues') by `volume`, 0..1.
    void SetMusicVolume(float volume) override;

    /// True when the audio device and the mixer are open.
    bool IsOpen() const { return open_; }
    /// The cues that have a sound, in name order.
    std::vector<std::string> Cues() const;
    /// The music tracks found, in name order.
    std::vector<std::string> Tracks() const;
    /// The track looping now; "" for none.
    const std::string& Music() const { return music_; }
    /// How many sounds are playing now.
    int Playing() const;

  private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct MusicFree {
        void operator()(_Mix_Music* music) const;
    };

    bool OpenDevice();
    void LoadSounds();

    std::filesystem::path folder_;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>, std::less<>> sounds_;
    std::map<std::string, std::unique_ptr<_Mix_Music, MusicFree>, std::less<>> tracks_;
    std::set<std::string, std::less<>> warnedCues_;
    std::string music_;
    bool open_ = false;
    bool audioStarted_ = false;
};

}  // namespace app::desktop
