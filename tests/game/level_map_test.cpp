/*
 * Checks the level map: which levels it lets the player start, what a replay does to progress, how
 * the stored solved list is read, and how the map scrolls. Clicking a tile closes the map and
 * starts its level, either as the current one, which moves "levelNo" on when it ends, or as a
 * replay, which reports its events but leaves "levelNo" alone. In the fixture, Launch must come
 * first because the other helpers use the launch it creates, and OpenMap comes before the tiles
 * are used.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "game/level_map.h"
#include "game/solved_levels.h"
#include "game_fixture.h"

namespace bimbop::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class LevelMapTest : public GameTest {
  protected:
    // A launch of five levels with "levelNo" and the solved levels stored beforehand.
    GameLaunch& Launch(int storedIndex, const std::string& solved = "") {
        {
            // Written and closed in its own block before the launch opens the same folder.
            auto store = engine::StoredSettings::Open(dataDir.Path());
            store->SetInt("levelNo", storedIndex);
            // An empty argument leaves the key unwritten, as on an install that has never stored
            // it.
            if (!solved.empty()) {
                store->SetString(SolvedLevels::SOLVED_KEY, solved);
            }
        }
        launch_.emplace(dataDir.Path());
        launch_->Load();
        launch_->ReleaseHeldEvents();
        return *launch_;
    }

    LevelMap& OpenMap() {
        launch_->Object("Canvas/Map").SetActive(true);
        return *launch_->Object("Canvas/Map").GetComponent<LevelMap>();
    }

    engine::Button& TileButton(int index) {
        return *OpenMapTile(index).GetComponent<engine::Button>();
    }

    // Despite its name this does not open the map. A missing tile throws with its index, so a test
    // stops there instead of using a null pointer.
    engine::SceneObject& OpenMapTile(int index) {
        engine::SceneObject* tile =
            launch_->Object("Canvas/Map").GetComponent<LevelMap>()->Tile(index);
        if (tile == nullptr) {
            throw std::runtime_error("no tile " + std::to_string(index));
        }
        return *tile;
    }

    void SolveAndWait(int level) {
        launch_->Puzzle(level).Solve();
        launch_->RunFor(2.1);
    }

    // Optional, so that Launch can fill the store before the game is constructed.
    std::optional<GameLaunch> launch_;
};

TEST_F(LevelMapTest, ReplayCarriesItsNumberAndLeavesLevelNoAlone) {
    // Index 3 makes level 4 the current one and levels 1 to 3 solved, so tile index 1, level 2, is
    // a replay.
    GameLaunch& launch = Launch(3);
    OpenMap();
    TileButton(1).Click();

    EXPECT_FALSE(launch.Active("Canvas/Map"));
    EXPECT_TRUE(launch.Active("Levels/Level2"));
    EXPECT_FALSE(launch.Active("Levels/Level4"));
    EXPECT_TRUE(launch.Manager().Replaying());
    EXPECT_EQ(launch.Label(), "Level No.2");
    launch.advertising.SetReady("rewardedVideo", true);
    launch.Press("Hint");
    launch.RunFrames(1);
    EXPECT_TRUE(launch.Active("Levels/Level2/Hint"));
    SolveAndWait(1);

    EXPECT_EQ(launch.Store().GetInt("levelNo", -1), 3);
    EXPECT_FALSE(launch.Manager().Replaying());
    EXPECT_TRUE(launch.Active("Canvas/WinPanel"));
    EXPECT_FALSE(launch.Active("Levels/Level2"));
    // The label showed level 2 during the replay and goes back to the current level when it ends.
    EXPECT_EQ(launch.Label(), "Level No.4");
    EXPECT_THAT(launch.AmplitudeEvents("Game_Level_Started"),
                ElementsAre(ElementsAre("levelstarted=2")));
    EXPECT_THAT(launch.AmplitudeEvents("Ads_Watched"), ElementsAre(ElementsAre("type=rewarded")));
    EXPECT_THAT(
        launch.AmplitudeEvents("Game_Level_Completed"),
        ElementsAre(ElementsAre("hintused=true", "levelcompleted=2", "levelcompletedtime=2")));
    // Only level 2 was played, but levels 1 to 3 are written, because those before "levelNo" count
    // as solved and are saved along with it.
    EXPECT_EQ(launch.Store().GetString(SolvedLevels::SOLVED_KEY), "1,2,3");

    // Next goes on with the level "levelNo" names, as a normal level.
    launch.Press("Next");
    EXPECT_TRUE(launch.Active("Levels/Level4"));
    SolveAndWait(3);
    EXPECT_EQ(launch.Store().GetInt("levelNo", -1), 4);
    EXPECT_EQ(launch.Store().GetString(SolvedLevels::SOLVED_KEY), "1,2,3,4");
    EXPECT_THAT(launch.AmplitudeEvents("Game_Level_Started"),
                ElementsAre(ElementsAre("levelstarted=2"), ElementsAre("levelstarted=4")));
}

TEST_F(LevelMapTest, AfterTheWrapEveryLevelReplaysAndLevelOneIsCurrent) {
    // Ending the last level wraps the index to 0. No level lies before index 0, so from then on
    // only the stored list can say which are solved.
    GameLaunch& launch = Launch(4, "1,2,3,4");
    launch.Press("Start");
    SolveAndWait(4);
    ASSERT_EQ(launch.Store().GetInt("levelNo", -1), 0);
    EXPECT_EQ(launch.Store().GetString(SolvedLevels::SOLVED_KEY), "1,2,3,4,5");

    OpenMap();
    for (int index = 0; index < 5; ++index) {
        EXPECT_TRUE(TileButton(index).Interactable()) << "tile " << index + 1;
    }
    TileButton(4).Click();
    EXPECT_TRUE(launch.Manager().Replaying());
    SolveAndWait(4);
    EXPECT_EQ(launch.Store().GetInt("levelNo", -1), 0);
    EXPECT_THAT(launch.AmplitudeEvents("Game_Level_Completed"),
                ElementsAre(Contains("levelcompleted=5"), Contains("levelcompleted=5")));
    EXPECT_EQ(launch.Object("Canvas/WinPanel").ActiveSelf(), true);

    // Level 1 is both solved and current: it plays as the current level and advances.
    OpenMap();
    TileButton(0).Click();
    // Being current wins over being solved; as a replay, level 1 would leave the index at 0 for
    // good.
    EXPECT_FALSE(launch.Manager().Replaying());
    SolveAndWait(0);
    EXPECT_EQ(launch.Store().GetInt("levelNo", -1), 1);
}

TEST_F(LevelMapTest, LockedLevelsDoNotStart) {
    GameLaunch& launch = Launch(1);
    OpenMap();
    EXPECT_TRUE(TileButton(0).Interactable());
    EXPECT_TRUE(TileButton(1).Interactable());
    EXPECT_FALSE(TileButton(2).Interactable());

    // PlayLevel takes an index: 2 is level 3, which is neither solved nor current, while 5 and -1
    // lie outside the five levels. Each refusal logs a warning and starts nothing.
    EXPECT_FALSE(launch.Manager().PlayLevel(2));
    EXPECT_FALSE(launch.Manager().PlayLevel(5));
    EXPECT_FALSE(launch.Manager().PlayLevel(-1));
    EXPECT_FALSE(launch.Active("Levels/Level3"));
    EXPECT_THAT(launch.AmplitudeEvents("Game_Level_Started"), IsEmpty());
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Warning),
                ElementsAre(HasSubstr("level 3 is not solved yet"),
                            HasSubstr("PlayLevel(5) is outside the 5 levels"),
                            HasSubstr("PlayLevel(-1) is outside the 5 levels")));
}

// solved holds one entry per level in index order, and warnings is the number of entries in the
// stored text that are rejected.
struct StoredSolvedCase {
    const char* name;
    int storedIndex;
    const char* stored;
    std::vector<bool> solved;
    int warnings;
};

class StoredSolvedTest : public GameTest, public ::testing::WithParamInterface<StoredSolvedCase> {};

// Levels before "levelNo" count as solved, so an install from before the key keeps its progress.
TEST_P(StoredSolvedTest, ReadsTheKeyAndTheCurrentLevel) {
    const StoredSolvedCase& c = GetParam();
    auto store = engine::StoredSettings::Open(dataDir.Path());
    store->SetString(SolvedLevels::SOLVED_KEY, c.stored);
    // Starts capturing after the store is opened and written, so the warnings counted come from
    // reading the solved list.
    engine::LogCapture log;
    const SolvedLevels solved(*store, 5, c.storedIndex);
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(solved.IsSolved(index), c.solved[static_cast<std::size_t>(index)])
            << "level " << index + 1;
    }
    EXPECT_EQ(log.Lines(engine::LogLevel::Warning).size(), static_cast<std::size_t>(c.warnings));
}

// In Unordered, index 1 adds level 1 to the stored 4 and 2. Junk has seven entries, of which only
// 2 is accepted: x, 9, 0, the empty one, 3a and -1 give the six warnings. A wholly empty text
// gives none.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredSolvedTest,
    ::testing::Values(
        StoredSolvedCase{"Fresh", 0, "", {false, false, false, false, false}, 0},
        StoredSolvedCase{"FromLevelNoAlone", 3, "", {true, true, true, false, false}, 0},
        StoredSolvedCase{"AfterTheWrap", 0, "1,2,3,4,5", {true, true, true, true, true}, 0},
        StoredSolvedCase{"Unordered", 1, "4,2", {true, true, false, true, false}, 0},
        StoredSolvedCase{"Junk", 0, "2,x,9,0,,3a,-1", {false, true, false, false, false}, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelMapTest, ScrollsWithinItsRowsAndShowsTheCurrentLevel) {
    // Five levels in two columns are three rows; the band shows two.
    Launch(4);
    LevelMap& map = OpenMap();
    // Three rows with two in view leave one row hidden, so the full range of 240 is the height of
    // one row.
    EXPECT_FLOAT_EQ(map.MaxScroll(), 240);
    EXPECT_FLOAT_EQ(map.Scroll(), 240) << "the current level 5 is on the last row";
    // A step past either end is cut to the range, so this stops at 0.
    map.ScrollBy(-1000);
    EXPECT_FLOAT_EQ(map.Scroll(), 0);
    map.ScrollBy(100);
    EXPECT_FLOAT_EQ(map.Scroll(), 100);
    EXPECT_FLOAT_EQ(launch_->Object("Canvas/Map/Content").GetTransform().LocalPosition().y, 100);

    // The tiles follow a drag, and stop at the last row.
    engine::PointerEventData data;
    // The drag moves the pointer up from -50 to 30, which adds 80 to the scroll of 100. Ending it
    // at 500 would give 100 + 550 = 650, which is held at 240.
    data.worldPosition = {0, -50};
    map.OnPointerEvent(engine::PointerEventType::BeginDrag, data);
    data.worldPosition = {0, 30};
    map.OnPointerEvent(engine::PointerEventType::Drag, data);
    EXPECT_FLOAT_EQ(map.Scroll(), 180);
    data.worldPosition = {0, 500};
    map.OnPointerEvent(engine::PointerEventType::EndDrag, data);
    EXPECT_FLOAT_EQ(map.Scroll(), 240);
}

}  // namespace
}  // namespace bimbop::testing
