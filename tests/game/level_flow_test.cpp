/*
 * Plays levels from Start to the win panel and checks what is stored, shown, logged and reported
 * on the way. Start opens the level that the zero-based "levelNo" names, and solving its puzzle
 * begins a two-second wait. After the wait the manager hides the level, shows the win panel,
 * stores the next index and sends the completion event. Tests move time with RunFor, so they can
 * look at both sides of that wait. Settings live in a folder on disk, which lets a test prepare
 * them before a launch or carry them over to the next. The last two tests cover the win texts
 * alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace bimbop::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using LevelFlowTest = GameTest;

// The level manager logs the level number at creation and the stored index after a level end.
std::vector<std::string> BareNumberLines(const GameLaunch& launch) {
    std::vector<std::string> lines;
    for (const std::string& line : launch.log.Lines(engine::LogLevel::Info)) {
        // The check for an empty line is needed because all_of is true for an empty range, which
        // would count a blank line as a number.
        if (!line.empty() &&
            std::ranges::all_of(line, [](char c) { return c >= '0' && c <= '9'; })) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(LevelFlowTest, FirstLaunchShowsLevelOneAndStartsIt) {
    GameLaunch launch(dataDir.Path());
    launch.Load();
    launch.ReleaseHeldEvents();

    EXPECT_EQ(launch.Label(), "Level No.1");
    // The line logged at creation is the level number, 1, and not the index, 0.
    EXPECT_THAT(BareNumberLines(launch), ElementsAre("1"));
    EXPECT_FALSE(launch.Active("Levels/Level1"));
    launch.Press("Start");

    EXPECT_TRUE(launch.Active("Levels/Level1"));
    EXPECT_FALSE(launch.Active("Levels/Level2"));
    EXPECT_EQ(launch.Manager().hintuse, "false");
    EXPECT_THAT(launch.AmplitudeEvents("Game_Level_Started"),
                ElementsAre(ElementsAre("levelstarted=1")));
    // With nothing stored, neither loading nor starting a level writes the index.
    EXPECT_FALSE(launch.Store().HasKey("levelNo"));
}

// storedIndex and expectedIndex count from 0, while the label and levelcompleted count from 1. The
// completion time is in whole seconds.
struct CompletionCase {
    const char* name;
    int levelCount;
    int storedIndex;
    double secondsBeforeSolving;
    int expectedIndex;
    const char* expectedLabel;
    const char* levelcompleted;
    const char* levelcompletedtime;
};

class LevelCompletionTest : public GameTest,
                            public ::testing::WithParamInterface<CompletionCase> {};

// The play time counts from GameStart to the win panel, two seconds after the puzzle is solved.
TEST_P(LevelCompletionTest, AdvancesStoresAndReports) {
    const CompletionCase& c = GetParam();
    {
        // The inner block closes this store before the launch opens the same folder.
        auto store = engine::StoredSettings::Open(dataDir.Path());
        store->SetInt("levelNo", c.storedIndex);
    }
    GameLaunch launch(dataDir.Path());
    launch.Load({.levelCount = c.levelCount});
    launch.ReleaseHeldEvents();
    const std::string level = "Levels/Level" + std::to_string(c.storedIndex + 1);

    launch.Press("Start");
    launch.RunFor(c.secondsBeforeSolving);
    launch.Puzzle(c.storedIndex).Solve();
    // Stops a tenth of a second short of the wait, when the level must still be open and the index
    // unchanged.
    launch.RunFor(1.9);
    EXPECT_FALSE(launch.Active("Canvas/WinPanel"));
    EXPECT_TRUE(launch.Active(level));
    EXPECT_EQ(launch.Store().GetInt("levelNo", -1), c.storedIndex);

    // Brings the time since solving to 2.1 seconds, just past the wait.
    launch.RunFor(0.2);
    EXPECT_TRUE(launch.Active("Canvas/WinPanel"));
    EXPECT_FALSE(launch.Active(level));
    EXPECT_EQ(launch.Store().GetInt("levelNo", -1), c.expectedIndex);
    EXPECT_EQ(launch.Label(), c.expectedLabel);
    // The two lines count differently: the first is a level number and the second an index. For
    // Middle, index 2 logs "3" at creation and the new index 3 logs "3" again, while Last logs "5"
    // and then "0".
    EXPECT_THAT(BareNumberLines(launch),
                ElementsAre(std::to_string(c.storedIndex + 1), std::to_string(c.expectedIndex)));
    EXPECT_THAT(
        launch.AmplitudeEvents("Game_Level_Completed"),
        ElementsAre(ElementsAre("hintused=false", std::string("levelcompleted=") + c.levelcompleted,
                                std::string("levelcompletedtime=") + c.levelcompletedtime)));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelCompletionTest,
    ::testing::Values(CompletionCase{"First", 5, 0, 10.4, 1, "Level No.2", "1", "12"},
                      CompletionCase{"Middle", 5, 2, 73.8, 3, "Level No.4", "3", "75"},
                      CompletionCase{"OverAMinute", 5, 2, 59.5, 3, "Level No.4", "3", "61"},
                      CompletionCase{"Last", 5, 4, 1.5, 0, "Level No.1", "5", "3"},
                      CompletionCase{"OnlyLevel", 1, 0, 1.5, 0, "Level No.1", "1", "3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelFlowTest, PlayTimeIgnoresWallClockChanges) {
    GameLaunch launch(dataDir.Path());
    launch.Clock().SetLocalOffset(std::chrono::hours(2));
    launch.Load();
    launch.ReleaseHeldEvents();

    launch.Press("Start");
    // levelTime is a local time, so subtracting it from the later local time would be wrong by the
    // two hours the clock loses below. The expected 7 comes from 5.5 + 2 = 7.5 seconds of running
    // time.
    const engine::LocalTime started = launch.Manager().levelTime;
    EXPECT_EQ(started, launch.Clock().LocalNow());
    launch.RunFor(5.5);
    // The user sets the clock back an hour, then daylight saving ends.
    launch.Clock().SetUtc(launch.Clock().UtcNow() - std::chrono::hours(1));
    launch.Clock().SetLocalOffset(std::chrono::hours(1));
    launch.Puzzle(0).Solve();
    launch.RunFor(2.1);

    EXPECT_THAT(
        launch.AmplitudeEvents("Game_Level_Completed"),
        ElementsAre(ElementsAre("hintused=false", "levelcompleted=1", "levelcompletedtime=7")));
}

TEST_F(LevelFlowTest, ASolvedLevelEndsOnceUntilTheNextStart) {
    GameLaunch launch(dataDir.Path());
    launch.Load();
    launch.ReleaseHeldEvents();

    launch.Press("Start");
    launch.Puzzle(0).Solve();
    launch.RunFor(1.0);
    // Solved again during the wait, and below once more after the level has ended. Both are
    // ignored, hence two log lines, one completion event and a stored index of 1 rather than 2 or
    // 3.
    launch.Puzzle(0).Solve();
    launch.RunFor(3.0);
    launch.Puzzle(0).Solve();
    launch.RunFor(3.0);

    EXPECT_EQ(launch.Store().GetInt("levelNo", -1), 1);
    EXPECT_EQ(launch.AmplitudeEvents("Game_Level_Completed").size(), 1u);
    EXPECT_EQ(std::ranges::count(launch.log.Lines(engine::LogLevel::Info),
                                 "GameManager on 'Game': LevelCompleted ignored: this level has "
                                 "already been completed"),
              2);

    // The win panel's next control starts level 2, which can be completed again.
    launch.Press("Next");
    EXPECT_TRUE(launch.Active("Levels/Level2"));
    launch.Puzzle(1).Solve();
    launch.RunFor(2.1);
    EXPECT_EQ(launch.Store().GetInt("levelNo", -1), 2);
    EXPECT_THAT(launch.AmplitudeEvents("Game_Level_Started"),
                ElementsAre(ElementsAre("levelstarted=1"), ElementsAre("levelstarted=2")));
}

TEST_F(LevelFlowTest, StoredIndexOutsideTheLevelsStartsOver) {
    // One value below the range, one just past the last index of five levels, and one far outside.
    for (const int stored : {-3, 5, 99}) {
        SCOPED_TRACE(stored);
        // Each value gets a new folder, so a value corrected in one round cannot reach the next.
        engine::testing::TempDir dir;
        {
            auto store = engine::StoredSettings::Open(dir.Path());
            store->SetInt("levelNo", stored);
        }
        GameLaunch launch(dir.Path());
        launch.Load({.levelCount = 5});

        EXPECT_EQ(launch.Label(), "Level No.1");
        // The bad index is replaced in the store during loading, before Start is pressed.
        EXPECT_EQ(launch.Store().GetInt("levelNo", -1), 0);
        EXPECT_TRUE(launch.log.Contains(engine::LogLevel::Warning,
                                        "stored \"levelNo\" " + std::to_string(stored)));
    }
}

// The level list may shrink between launches or the store be edited while running: every step
// that indexes the levels checks the stored index again.
TEST_F(LevelFlowTest, EveryIndexingStepChecksTheStoredIndex) {
    GameLaunch launch(dataDir.Path());
    launch.Load({.levelCount = 3});
    launch.ReleaseHeldEvents();

    // Written after loading, so the check made there has already passed and only the one in Start
    // can catch it.
    launch.Store().SetInt("levelNo", 7);
    launch.Press("Start");
    EXPECT_TRUE(launch.Active("Levels/Level1"));
    EXPECT_EQ(launch.Store().GetInt("levelNo", -1), 0);

    launch.Puzzle(0).Solve();
    // With three levels the last index is 2, so 3 is just out of range. The level end resets it to
    // 0 and then advances, which leaves 1.
    launch.Store().SetInt("levelNo", 3);
    launch.RunFor(2.1);
    EXPECT_FALSE(launch.Active("Levels/Level1"));
    EXPECT_EQ(launch.Store().GetInt("levelNo", -1), 1);
    // One warning for Start and one for the level end.
    EXPECT_EQ(launch.log.Lines(engine::LogLevel::Warning).size(), 2u);
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Error), IsEmpty());
}

TEST_F(LevelFlowTest, ALevelEndOutlivesTheWinPanelAndLevelDestroyedDuringItsWait) {
    GameLaunch launch(dataDir.Path());
    launch.Load();
    launch.ReleaseHeldEvents();

    launch.Press("Start");
    launch.Puzzle(0).Solve();
    launch.RunFor(1.0);
    // Both objects go halfway through the wait, so the rest of the level end must run without
    // them: the index is stored and the event sent, and the missing panel is only logged as an
    // error.
    launch.World().Destroy(&launch.Object("Canvas/WinPanel"));
    launch.World().Destroy(&launch.Object("Levels/Level1"));
    launch.RunFor(1.1);

    EXPECT_EQ(launch.Store().GetInt("levelNo", -1), 1);
    EXPECT_EQ(launch.AmplitudeEvents("Game_Level_Completed").size(), 1u);
    EXPECT_TRUE(launch.log.Contains(engine::LogLevel::Error, "GameWinPanel is not set"));
}

TEST_F(LevelFlowTest, WithoutTheTrackerTheLevelFlowStillRuns) {
    GameLaunch launch(dataDir.Path());
    // Without the bootstrap the tracker is never bound. Each event is then dropped with its own
    // error, and the win panel and stored index must be unaffected.
    launch.Load({.bootstrap = false});

    launch.Press("Start");
    launch.Puzzle(0).Solve();
    launch.RunFor(2.1);

    EXPECT_TRUE(launch.Active("Canvas/WinPanel"));
    EXPECT_EQ(launch.Store().GetInt("levelNo", -1), 1);
    EXPECT_THAT(
        launch.log.Lines(engine::LogLevel::Error),
        ElementsAre(
            "GameManager on 'Game': the game tracker 'Analytics/Trackers/TrackerData' is not "
            "bound by the analytics module (is the module started and the tracker listed in the "
            "analytics settings?); \"Game_Level_Started\" is not sent",
            "GameManager on 'Game': the game tracker 'Analytics/Trackers/TrackerData' is not "
            "bound by the analytics module (is the module started and the tracker listed in the "
            "analytics settings?); \"Game_Level_Completed\" is not sent"));
}

TEST_F(LevelFlowTest, TheStoredLevelSurvivesARestart) {
    {
        // This launch ends with its block, so the second one can learn about the solved level only
        // from the folder.
        GameLaunch launch(dataDir.Path());
        launch.Load();
        launch.Press("Start");
        launch.Puzzle(0).Solve();
        launch.RunFor(2.1);
    }
    GameLaunch next(dataDir.Path());
    next.Load();
    EXPECT_EQ(next.Label(), "Level No.2");
    next.Press("Start");
    EXPECT_TRUE(next.Active("Levels/Level2"));
}

// The first argument is the zero-based index of the solved level. It is the last one when index +
// 1 equals the count, so 23 of 24 gives the closing text while 22 gives "Level 23 solved!".
TEST(WinMessage, NamesTheSolvedLevelAndAfterTheLastSaysTheGameStartsAgain) {
    EXPECT_EQ(GameManager::WinMessage(0, 24), "Level 1 solved!");
    EXPECT_EQ(GameManager::WinMessage(22, 24), "Level 23 solved!");
    EXPECT_EQ(GameManager::WinMessage(23, 24),
              "All 24 levels solved!\nNext starts again from level 1.");
    EXPECT_EQ(GameManager::WinMessage(0, 1),
              "All 1 levels solved!\nNext starts again from level 1.");
}

TEST(WinPraise, LevelsInARowHearDifferentPraisesAndTheSetComesRound) {
    std::set<std::string> heard;
    for (int level = 0; level < 6; ++level) {
        heard.insert(GameManager::Praise(level));
    }
    // A set drops duplicates, so a size of 6 means that all six praises differ. Index 6 then comes
    // back to the first.
    EXPECT_EQ(heard.size(), 6u);
    EXPECT_EQ(GameManager::Praise(6), GameManager::Praise(0));
    EXPECT_EQ(GameManager::Praise(0), "Brilliant!");
}

}  // namespace
}  // namespace bimbop::testing
