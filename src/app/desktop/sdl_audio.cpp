#include "app/desktop/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#ifdef BIMBOP_HAS_ALSA
#include <alsa/error.h>
#endif

#include "bimbop/engine/log/log.h"

namespace app::desktop {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
/// Samples per mixing step: about 23 ms, short enough that a click follows the finger.
constexpr int kChunkSamples = 1024;
/// Sounds that may play at once; the cues are short, so a few are plenty.
constexpr int kMixingChannels = 8;
/// The music sits under the cues: a click or a tick must be heard over it.
constexpr float kMusicLoudness = 0.45f;
/// Fades at a change of music, short enough not to hold up a page.
constexpr int kMusicFadeMilliseconds = 250;

void WarnSilent(const std::string& why) {
    engine::Log::Warning("sound: " + why + "; the game plays without sound");
}

#ifdef BIMBOP_HAS_ALSA
// ALSA prints every failed step of its configuration to stderr (eight lines on a machine
// without a sound card) before SDL reports the one failure that matters, which the game logs.
// SDL may call ALSA from its own threads, so the handler keeps nothing.
void IgnoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                     const char* /*format*/, ...) {}
#endif

}  // namespace

void QuietSoundLibraries() {
#ifdef BIMBOP_HAS_ALSA
    snd_lib_error_set_handler(&IgnoreAlsaError);
#endif
}

std::filesystem::path BuiltSoundFolder() {
    return BIMBOP_SOUNDS_DIR;
}

void SdlAudioOutput::ChunkFree::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

void SdlAudioOutput::MusicFree::operator()(_Mix_Music* music) const {
    Mix_FreeMusic(music);
}

SdlAudioOutput::SdlAudioOutput(std::filesystem::path soundFolder)
    : folder_(std::move(soundFolder)) {
    open_ = OpenDevice();
    if (open_) {
        LoadSounds();
        SetMusicVolume(1);
    }
}

SdlAudioOutput::~SdlAudioOutput() {
    if (open_) {
        // A chunk must not be freed while a channel still plays it.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        sounds_.clear();
        tracks_.clear();
        Mix_CloseAudio();
    }
    if (audioStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioOutput::OpenDevice() {
    QuietSoundLibraries();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        WarnSilent(std::string("SDL audio did not start (") + SDL_GetError() + ")");
        return false;
    }
    // Stopped only at destruction, even when no device opens: stopping it waits for SDL's
    // device-watching thread (100 ms with ALSA), which must not hold up the first frame.
    audioStarted_ = true;
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSamples) != 0) {
        WarnSilent(std::string("no audio device opened (") + Mix_GetError() + ")");
        return false;
    }
    Mix_AllocateChannels(kMixingChannels);
    return true;
}

void SdlAudioOutput::LoadSounds() {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder_, error);
    if (error) {
        WarnSilent("cannot read the sound folder " + folder_.string() + " (" + error.message() +
                   ")");
        return;
    }
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::filesystem::path& file = entry.path();
        if (file.extension() == ".ogg") {
            if (Mix_Music* music = Mix_LoadMUS(file.c_str())) {
                tracks_.insert_or_assign(file.stem().string(),
                                         std::unique_ptr<Mix_Music, MusicFree>(music));
            } else {
                engine::Log::Warning("sound: cannot load " + file.string() + " (" + Mix_GetError() +
                                     "); its music stays silent");
            }
            continue;
        }
        if (file.extension() != ".wav") {
            continue;
        }
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (chunk == nullptr) {
            engine::Log::Warning("sound: cannot load " + file.string() + " (" + Mix_GetError() +
                                 "); its cue stays silent");
            continue;
        }
        sounds_.insert_or_assign(file.stem().string(),
                                 std::unique_ptr<Mix_Chunk, ChunkFree>(chunk));
    }
}

void SdlAudioOutput::Play(std::string_view cue) {
    if (!open_) {
        return;
    }
    const auto sound = sounds_.find(cue);
    if (sound == sounds_.end()) {
        if (warnedCues_.emplace(cue).second) {
            engine::Log::Warning("sound: no sound for the cue '" + std::string(cue) + "' in " +
                                 folder_.string() + "; it stays silent");
        }
        return;
    }
    // -1 when every channel is busy: a cue that cannot start now is not worth a delay.
    Mix_PlayChannel(-1, sound->second.get(), 0);
}

void SdlAudioOutput::PlayMusic(std::string_view track) {
    if (!open_ || track == music_) {
        return;
    }
    music_ = track;
    if (track.empty()) {
        Mix_FadeOutMusic(kMusicFadeMilliseconds);
        return;
    }
    const auto music = tracks_.find(track);
    if (music == tracks_.end()) {
        if (warnedCues_.emplace(track).second) {
            engine::Log::Warning("sound: no music '" + std::string(track) + "' in " +
                                 folder_.string() + "; it stays silent");
        }
        Mix_HaltMusic();
        return;
    }
    Mix_FadeInMusic(music->second.get(), -1, kMusicFadeMilliseconds);
}

void SdlAudioOutput::SetMusicVolume(float volume) {
    if (open_) {
        Mix_VolumeMusic(
            static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * kMusicLoudness * MIX_MAX_VOLUME));
    }
}

std::vector<std::string> SdlAudioOutput::Tracks() const {
    std::vector<std::string> tracks;
    for (const auto& [track, music] : tracks_) {
        tracks.push_back(track);
    }
    return tracks;
}

std::vector<std::string> SdlAudioOutput::Cues() const {
    std::vector<std::string> cues;
    for (const auto& [cue, sound] : sounds_) {
        cues.push_back(cue);
    }
    return cues;
}

int SdlAudioOutput::Playing() const {
    return open_ ? Mix_Playing(-1) : 0;
}

}  // namespace app::desktop
