/*
 * Checks how the outcome of a rewarded advert drives the hint, the hint panel, the hintuse flag
 * and the analytics events. A test launches the whole game, marks the advert ready, presses Hint
 * and runs one frame so that the queued result reaches the manager. Several go on to solve the
 * puzzle and wait for the level to end, because the completion event reports whether a hint was
 * used. Others take the scene or the world away while a result is still queued, which must then
 * have no effect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "sdk/advertising.h"

namespace bimbop::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kAdLines[] = {"Ad failed", "Ad Skipped", "Ad Finished. Rewarding player..."};

// Compares whole lines with the three known outcomes, so other Info lines are left out, and
// returns the matches in log order.
std::vector<std::string> AdLines(const GameLaunch& launch) {
    std::vector<std::string> lines;
    for (const std::string& line : launch.log.Lines(engine::LogLevel::Info)) {
        for (const char* adLine : kAdLines) {
            if (line == adLine) {
                lines.push_back(line);
            }
        }
    }
    return lines;
}

// One advert outcome and what should follow from it. ready decides whether Show is called at all,
// and result is what the advert reports if it is.
struct AdvertCase {
    const char* name;
    bool ready;
    sdk::ShowResult result;
    std::vector<std::string> logLines;
    bool hintShown;
};

class HintAdvertTest : public GameTest, public ::testing::WithParamInterface<AdvertCase> {};

TEST_P(HintAdvertTest, OnlyAFinishedAdvertOpensTheHint) {
    const AdvertCase& c = GetParam();
    GameLaunch launch(dataDir.Path());
    launch.Load();
    // Comes before any check of AmplitudeEvents; the tests that leave this call out do not read
    // events back.
    launch.ReleaseHeldEvents();
    launch.advertising.SetReady("rewardedVideo", c.ready);
    launch.advertising.SetNextResult(c.result);
    launch.Press("Start");

    launch.Press("Hint");
    // The result arrives through the main thread queue, at the next frame.
    EXPECT_THAT(AdLines(launch), IsEmpty());
    launch.RunFrames(1);

    // When the advert is not ready, Show must not be called, rather than called and its result
    // ignored.
    EXPECT_EQ(launch.advertising.Log().CallsOf("Show").size(), c.ready ? 1u : 0u);
    EXPECT_EQ(AdLines(launch), c.logLines);
    EXPECT_EQ(launch.Active("Levels/Level1/Hint"), c.hintShown);
    EXPECT_EQ(launch.Active("Canvas/HintPanel"), c.hintShown);
    EXPECT_EQ(launch.Manager().hintuse, c.hintShown ? "true" : "false");
    EXPECT_EQ(launch.AmplitudeEvents("Ads_Watched").size(), c.hintShown ? 1u : 0u);

    launch.Puzzle(0).Solve();
    // The level ends two seconds after the puzzle is solved, and the extra tenth carries the clock
    // past that point.
    launch.RunFor(2.1);
    const std::string hintused = c.hintShown ? "hintused=true" : "hintused=false";
    // Has to be an ASSERT, since the next line indexes the first event and would read out of range
    // if there were none.
    ASSERT_EQ(launch.AmplitudeEvents("Game_Level_Completed").size(), 1u);
    EXPECT_EQ(launch.AmplitudeEvents("Game_Level_Completed")[0][0], hintused);
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Error), IsEmpty());
}

// NotReady is paired with a Finished result on purpose: a manager that ignored readiness would
// open the hint and fail the case.
INSTANTIATE_TEST_SUITE_P(
    Adverts, HintAdvertTest,
    ::testing::Values(AdvertCase{"NotReady", false, sdk::ShowResult::Finished, {}, false},
                      AdvertCase{"Failed", true, sdk::ShowResult::Failed, {"Ad failed"}, false},
                      AdvertCase{"Skipped", true, sdk::ShowResult::Skipped, {"Ad Skipped"}, false},
                      AdvertCase{"Finished",
                                 true,
                                 sdk::ShowResult::Finished,
                                 {"Ad Finished. Rewarding player..."},
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// Quitting with an advert on screen: the advert's result is posted after the game is gone,
// and must reach nobody.
TEST_F(GameTest, AnAdvertEndingAfterTheGameIsGoneRewardsNobody) {
    GameLaunch launch(dataDir.Path());
    launch.Load();
    launch.ReleaseHeldEvents();
    launch.advertising.SetReady("rewardedVideo", true);
    launch.Press("Start");
    launch.Press("Hint");
    // Proves that an advert was really under way; without it the empty results below would also
    // pass if Hint had done nothing.
    ASSERT_EQ(launch.advertising.Log().CallsOf("Show").size(), 1u);

    launch.World().Clear();
    launch.RunFrames(1);
    EXPECT_THAT(AdLines(launch), IsEmpty());
    EXPECT_THAT(launch.AmplitudeEvents("Ads_Watched"), IsEmpty());
}

// The end of the level closes both the hint and its panel, yet hintuse must last long enough for
// the completion event to say "hintused=true". Next then starts level 2, where the panel must stay
// closed.
TEST_F(GameTest, AHintOpenWhenItsLevelEndsClosesWithItAndStillCounts) {
    GameLaunch launch(dataDir.Path());
    launch.Load();
    launch.ReleaseHeldEvents();
    launch.advertising.SetReady("rewardedVideo", true);
    launch.Press("Start");
    launch.Press("Hint");
    launch.RunFrames(1);
    ASSERT_TRUE(launch.Active("Canvas/HintPanel"));

    launch.Puzzle(0).Solve();
    launch.RunFor(2.1);
    EXPECT_FALSE(launch.Active("Canvas/HintPanel"));
    EXPECT_FALSE(launch.Active("Levels/Level1/Hint"));
    EXPECT_EQ(launch.AmplitudeEvents("Game_Level_Completed").at(0).at(0), "hintused=true");
    launch.Press("Next");
    EXPECT_FALSE(launch.Active("Canvas/HintPanel"));
}

// The flag is raised by the reward, left alone by Close and lowered only when the next level
// starts.
TEST_F(GameTest, HintStaysUsedAfterClosingUntilTheNextStart) {
    GameLaunch launch(dataDir.Path());
    launch.Load();
    launch.ReleaseHeldEvents();
    launch.advertising.SetReady("rewardedVideo", true);
    launch.Press("Start");

    // Two rounds on the same level show that the hint can be opened again after Close, and that
    // each finished advert sends its own "Ads_Watched" even though hintuse is already "true".
    for (int advert = 0; advert < 2; ++advert) {
        launch.Press("Hint");
        launch.RunFrames(1);
        EXPECT_TRUE(launch.Active("Levels/Level1/Hint"));
        launch.Press("Close");
        EXPECT_FALSE(launch.Active("Levels/Level1/Hint"));
        EXPECT_FALSE(launch.Active("Canvas/HintPanel"));
    }
    EXPECT_EQ(launch.Manager().hintuse, "true");
    EXPECT_THAT(launch.AmplitudeEvents("Ads_Watched"),
                ElementsAre(ElementsAre("type=rewarded"), ElementsAre("type=rewarded")));

    launch.Puzzle(0).Solve();
    launch.RunFor(2.1);
    EXPECT_EQ(launch.AmplitudeEvents("Game_Level_Completed").at(0).at(0), "hintused=true");
    launch.Press("Next");
    EXPECT_EQ(launch.Manager().hintuse, "false");
    // The second level's hint is its own.
    launch.Press("Hint");
    launch.RunFrames(1);
    EXPECT_TRUE(launch.Active("Levels/Level2/Hint"));
    EXPECT_FALSE(launch.Active("Levels/Level1/Hint"));
}

// The hint is left open when the only level is solved; the next pass starts that level from its
// file, hint closed, and the hint opens the new level's own hint object.
TEST_F(GameTest, OnTheNextPassALevelIsAsItsFileSaysAndItsHintIsTheNewOne) {
    GameLaunch launch(dataDir.Path());
    // With a single level the index wraps from 0 back to 0, so Next has to bring the same level
    // back.
    launch.Load({.levelCount = 1, .levelFolder = dataDir.Path()});
    launch.ReleaseHeldEvents();
    launch.advertising.SetReady("rewardedVideo", true);
    launch.Press("Start");
    // A handle rather than a pointer, because it is tested again after the level is destroyed: it
    // then reads as false, where a raw pointer would dangle.
    const engine::Handle<engine::SceneObject> first = launch.Manager().levels.at(0);
    launch.Press("Hint");
    launch.RunFrames(1);
    ASSERT_TRUE(launch.Active("Levels/Level1/Hint"));
    launch.Puzzle(0).Solve();
    launch.RunFor(2.1);

    launch.Press("Next");
    engine::SceneObject* level = launch.Manager().levels.at(0).Get();
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level, first.Get());
    // The path must already lead to the new level here, before the frame after which the old one
    // is checked to be gone.
    EXPECT_EQ(level, &launch.Object("Levels/Level1"));
    EXPECT_TRUE(level->ActiveSelf());
    EXPECT_FALSE(launch.Active("Levels/Level1/Hint")) << "the hint left open is not carried over";
    launch.RunFrames(1);
    EXPECT_FALSE(first) << "the first pass's level is destroyed";
    launch.Press("Hint");
    launch.RunFrames(1);
    EXPECT_TRUE(launch.Active("Levels/Level1/Hint"));
    launch.Puzzle(0).Solve();
    launch.RunFor(2.1);
    // Both passes report level 1, so the repeat is counted as a normal start and not as a replay.
    EXPECT_THAT(launch.AmplitudeEvents("Game_Level_Started"),
                ElementsAre(ElementsAre("levelstarted=1"), ElementsAre("levelstarted=1")));
    EXPECT_EQ(launch.AmplitudeEvents("Game_Level_Completed").size(), 2u);
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Error), IsEmpty());
}

TEST_F(GameTest, ALevelWithoutItsHintReferenceStillOpensThePanel) {
    GameLaunch launch(dataDir.Path());
    // levelWithoutHint is a zero-based index, so this takes the hint reference from Level1.
    launch.Load({.levelWithoutHint = 0});
    launch.ReleaseHeldEvents();
    launch.advertising.SetReady("rewardedVideo", true);
    launch.Press("Start");

    launch.Press("Hint");
    launch.RunFrames(1);
    EXPECT_TRUE(launch.Active("Canvas/HintPanel"));
    EXPECT_EQ(launch.AmplitudeEvents("Ads_Watched").size(), 1u);
    launch.Press("Close");
    EXPECT_FALSE(launch.Active("Canvas/HintPanel"));

    // Opening and closing each log their own error and then carry on with the panel. The exact
    // list also rules out any further errors.
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Error),
                ElementsAre("GameManager on 'Game': level object 'Levels/Level1' has no "
                            "HintReferNceObject; HintLevel skips the level's hint",
                            "GameManager on 'Game': level object 'Levels/Level1' has no "
                            "HintReferNceObject; CloseHint skips the level's hint"));
}

TEST_F(GameTest, AnAdvertEndingAfterTheSceneIsGoneIsDropped) {
    GameLaunch launch(dataDir.Path());
    launch.Load();
    launch.advertising.SetReady("rewardedVideo", true);
    launch.Press("Hint");
    // Loads a second scene before any frame has run, so the first scene's result is still queued
    // when its manager goes. The new scene's panel must not open for it.
    launch.Load({.levelCount = 2, .bootstrap = false});
    launch.RunFrames(1);

    EXPECT_THAT(AdLines(launch), IsEmpty());
    EXPECT_FALSE(launch.Active("Canvas/HintPanel"));
}

}  // namespace
}  // namespace bimbop::testing
