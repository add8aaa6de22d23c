#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/desktop/sdl_audio.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/runtime/engine_runtime.h"
#include "bimbop/engine/store/stored_settings.h"
#include "bimbop/engine/time/clock.h"
#include "engine/audio/audio_system.h"
#include "support/temp_dir.h"

namespace app::desktop {
namespace {

using Cues = std::vector<std::string>;

const Cues kGameCues = {"drop", "hint", "pickup", "press", "right", "type", "win", "wrong"};
const Cues kGameTracks = {"play", "title"};

/// Picks SDL's audio driver for one test: "dummy" plays into nothing, an unknown name is a
/// machine without sound.
class AudioDriver {
  public:
    // SDL consults this hint when its audio starts, so the guard has to exist before the output is
    // constructed.
    explicit AudioDriver(const char* name) { SDL_SetHint(SDL_HINT_AUDIODRIVER, name); }
    // Drops the override, so that a later test in the same process does not inherit this driver.
    ~AudioDriver() { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
    // A copy's destructor would reset the hint while the original still counts on it.
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;
};

TEST(SdlAudio, EveryBuiltCueLoadsAndPlays) {
    const AudioDriver driver("dummy");
    const engine::LogCapture log;
    SdlAudioOutput output(BuiltSoundFolder());
    ASSERT_TRUE(output.IsOpen());
    EXPECT_EQ(output.Cues(), kGameCues);
    output.Play("win");
    EXPECT_EQ(output.Playing(), 1);
    EXPECT_EQ(log.Lines(engine::LogLevel::Warning), Cues{});
}

// The music the build renders from its scores: each track loads and loops, and the title's
// gives way to the levels'.
TEST(SdlAudio, EveryBuiltTrackLoadsAndLoops) {
    const AudioDriver driver("dummy");
    const engine::LogCapture log;
    SdlAudioOutput output(BuiltSoundFolder());
    ASSERT_TRUE(output.IsOpen());
    EXPECT_EQ(output.Tracks(), kGameTracks);
    for (const std::string& track : kGameTracks) {
        output.PlayMusic(track);
        EXPECT_EQ(output.Music(), track);
        EXPECT_TRUE(Mix_PlayingMusic());
    }
    output.SetMusicVolume(0.2f);
    output.PlayMusic("no-such-track");
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(log.Lines(engine::LogLevel::Warning).size(), 1u);
}

// Short enough not to lag behind the game, loud enough to hear: mono 16-bit files of a few
// hundredths of a second to under a second, peaking well above silence and below clipping.
TEST(SdlAudio, TheBuiltCuesAreShortAndAudible) {
    for (const std::string& cue : kGameCues) {
        SCOPED_TRACE(cue);
        const std::string file = (BuiltSoundFolder() / (cue + ".wav")).string();
        SDL_AudioSpec wave{};
        std::uint8_t* buffer = nullptr;
        std::uint32_t bytes = 0;
        ASSERT_NE(SDL_LoadWAV(file.c_str(), &wave, &buffer, &bytes), nullptr) << SDL_GetError();
        // SDL gives the length in bytes, so the end is found on the byte pointer before the cast.
        // The samples are copied out, which lets the SDL buffer be freed at once.
        const std::vector<std::int16_t> samples(reinterpret_cast<std::int16_t*>(buffer),
                                                reinterpret_cast<std::int16_t*>(buffer + bytes));
        SDL_FreeWAV(buffer);
        EXPECT_EQ(wave.format, AUDIO_S16LSB);
        EXPECT_EQ(wave.channels, 1);
        // Samples divided by rate is a duration just because the file is mono: 4410 samples at
        // 44100 Hz are 0.1 s, but in stereo they would be half that.
        const double seconds = static_cast<double>(samples.size()) / wave.freq;
        EXPECT_GE(seconds, 0.02);
        EXPECT_LE(seconds, 1.0);
        int peak = 0;
        for (const std::int16_t sample : samples) {
            // Widened to int first, because -32768 has no positive 16-bit counterpart. It counts
            // as 32768 and so fails the upper limit below.
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        // Integer division gives 3276, about a tenth of full scale.
        EXPECT_GT(peak, 32768 / 10);
        EXPECT_LT(peak, 32767);
    }
}

TEST(SdlAudio, WithoutAnAudioDeviceTheGamePlaysOnSilently) {
    const AudioDriver driver("bimbop-no-such-driver");
    const engine::LogCapture log;
    const engine::testing::TempDir dir;
    const auto store = engine::StoredSettings::Open(dir.Path());
    engine::ManualClock clock;
    engine::EngineRuntime runtime(clock);
    runtime.GetWorld().SetStore(store.get());
    SdlAudioOutput output(BuiltSoundFolder());
    engine::AudioSystem audio(runtime.GetWorld(), output);

    EXPECT_FALSE(output.IsOpen());
    audio.Play("right");
    runtime.GetWorld().Frame();
    EXPECT_EQ(output.Playing(), 0);
    const Cues warnings = log.Lines(engine::LogLevel::Warning);
    // Exactly one: the failed start warns, and the later Play adds nothing.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("SDL audio did not start"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("the game plays without sound"), std::string::npos);
}

// ALSA asked for a device it does not know: the library's own error lines stay off the
// terminal, and the game's one warning says why there is no sound.
TEST(SdlAudio, ASoundLibraryFailureLeavesOnlyTheGamesOwnLine) {
    const AudioDriver driver("alsa");
    ASSERT_EQ(setenv("AUDIODEV", "bimbop_no_such_device", 1), 0);
    const engine::LogCapture log;
    ::testing::internal::CaptureStderr();
    {
        const SdlAudioOutput output(BuiltSoundFolder());
        EXPECT_FALSE(output.IsOpen());
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    unsetenv("AUDIODEV");
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    const Cues warnings = log.Lines(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("the game plays without sound"), std::string::npos) << warnings[0];
}

TEST(SdlAudio, AMissingFolderOrCueIsWarnedAboutOnce) {
    const AudioDriver driver("dummy");
    const engine::LogCapture log;
    const engine::testing::TempDir dir;
    // The temporary directory exists, but its "sounds" child is not created.
    SdlAudioOutput output(dir.Path() / "sounds");
    EXPECT_TRUE(output.IsOpen());
    EXPECT_EQ(output.Cues(), Cues{});
    output.Play("right");
    output.Play("right");
    EXPECT_EQ(output.Playing(), 0);
    const Cues warnings = log.Lines(engine::LogLevel::Warning);
    // One warning for the folder, then one for "right", although that cue is played twice.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("cannot read the sound folder " + (dir.Path() / "sounds").string()),
              std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[1].find("no sound for the cue 'right'"), std::string::npos) << warnings[1];
}

}  // namespace
}  // namespace app::desktop
