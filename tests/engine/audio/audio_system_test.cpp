/*
 * Plays cues through a complete launch and compares what reached the recording output. Cues enter
 * directly through the audio system or through PlayCue on the world, and both ways obey the same
 * once-a-frame limit and the same mute flag, which the store carries over a relaunch.
 */
#include "audio_fixture.h"

namespace engine::testing {
namespace {

using Cues = std::vector<std::string>;

TEST_F(AudioTest, CuesReachTheOutputInOrderEachAtMostOnceAFrame) {
    AudioSystem& audio = launch->audio;
    audio.Play("right");
    PlayCue(Scene(), "press");
    audio.Play("right");
    EXPECT_EQ(Played(), (Cues{"right", "press"}));

    launch->loop.RunFrames(1);
    audio.Play("right");
    EXPECT_EQ(Played(), (Cues{"right", "press", "right"})) << "a new frame plays it again";
}

TEST_F(AudioTest, MuteSilencesEveryCueAndOutlastsARelaunch) {
    EXPECT_FALSE(launch->audio.IsMuted()) << "a fresh install has sound";
    launch->audio.SetMuted(true);
    launch->audio.Play("right");
    launch->loop.RunFrames(1);
    PlayCue(Scene(), "press");
    EXPECT_EQ(Played(), Cues{});

    Relaunch();
    // The old store was destroyed by the relaunch, so this value comes from the data directory.
    EXPECT_EQ(launch->store->GetInt(AudioSystem::kMutedKey), 1);
    EXPECT_TRUE(launch->audio.IsMuted());
    launch->audio.Play("win");
    EXPECT_EQ(Played(), Cues{});

    launch->audio.SetMuted(false);
    // Still the same frame as the muted "win" above: a cue dropped by the mute does not use up its
    // turn in the frame.
    launch->audio.Play("win");
    EXPECT_EQ(Played(), Cues{"win"});
    Relaunch();
    EXPECT_FALSE(launch->audio.IsMuted());
}

// A destroyed system leaves the world, so nothing reaches it or its output afterwards.
TEST(AudioSystemTest, ASystemThatIsGoneHearsNoMoreCues) {
    ManualClock clock;
    World world(clock);
    RecordingAudioOutput output;
    { AudioSystem audio(world, output); }
    PlayCue(world, "press");
    EXPECT_EQ(output.Played(), Cues{});
}

}  // namespace
}  // namespace engine::testing
