/*
 * Plays launches of the game and checks which analytics events, properties and log lines come out
 * of its tracker asset. A test prepares the services or assets, loads a GameLaunch, presses
 * controls and then reads what the recording services hold. Tests on TrackerDataTest use the
 * assets root already in place, while TrackerAssetsTest swaps that process-wide root for a folder
 * of its own, whose tracker files have to be written before the launch or scene load reads them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bimbop/engine/platform/resources.h"
#include "game/tracker_data.h"
#include "game_fixture.h"

namespace bimbop::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Compared as a whole event name, so any change of wording or punctuation fails the ordered lists
// below.
constexpr const char* kAnnouncement = "Initializing my Bimbop Puzzle game tracker!";

using TrackerDataTest = GameTest;

TEST_F(TrackerDataTest, AnnouncesItselfOnceTheFirstSessionIsOpen) {
    GameLaunch launch(dataDir.Path());
    launch.Load();
    launch.ReleaseHeldEvents();

    // ElementsAre fixes order and number: a second announcement, or one sent before the session
    // started, fails here.
    EXPECT_THAT(launch.AmplitudeEventNames(),
                ElementsAre("LAUNCH_FIRST_TIME", "LAUNCH_SESSION_STARTED", kAnnouncement,
                            "INSTALL_PARAMETERS_RECEIVED"));
    // The outer list has one entry per matching event and the inner one its properties, so this
    // asks for a single announcement without properties.
    EXPECT_THAT(launch.AmplitudeEvents(kAnnouncement), ElementsAre(IsEmpty()));
    EXPECT_TRUE(launch.log.Contains(engine::LogLevel::Info, "Amplitude calling...."));
    // Matched as exact text, so the order of the JSON keys counts too.
    EXPECT_EQ(launch.Store().GetString("Bim_Bop_Puzzle"),
              R"({"storageKey":"Bim_Bop_Puzzle","gamesPlayed":0})");
    EXPECT_TRUE(launch.log.Contains(engine::LogLevel::Info, "[MyCustomUserData] gamesPlayed:0"));
}

TEST_F(TrackerDataTest, HoldsGameEventsUntilTheModuleHasASession) {
    GameLaunch launch(dataDir.Path());
    // Has to precede Load: with the advertising id outstanding, nothing is sent even after Start
    // was pressed.
    launch.services.advertisingId.AnswerLater();
    launch.Load();
    launch.Press("Start");
    launch.RunFrames(1);
    EXPECT_THAT(launch.AmplitudeEventNames(), IsEmpty());

    // ASSERT ends the test if the answer is not taken, as the lists below depend on it.
    ASSERT_TRUE(launch.services.advertisingId.Answer("", false, ""));
    launch.RunFrames(1);
    launch.ReleaseHeldEvents();

    // Start was pressed before the session opened, yet its event comes out after the session start
    // and the announcement.
    EXPECT_THAT(launch.AmplitudeEventNames(),
                ElementsAre("LAUNCH_FIRST_TIME", "LAUNCH_SESSION_STARTED", kAnnouncement,
                            "Game_Level_Started", "INSTALL_PARAMETERS_RECEIVED"));
    EXPECT_THAT(launch.AmplitudeEvents("Game_Level_Started"),
                ElementsAre(ElementsAre("levelstarted=1")));
}

// The bound trackers are found through a process-wide table; a module that goes takes its
// trackers with it, and the game then reports the tracker unbound instead of reaching it.
TEST_F(TrackerDataTest, AfterTheModuleIsDestroyedItsTrackerIsNoLongerFound) {
    GameLaunch launch(dataDir.Path());
    launch.Load();
    launch.ReleaseHeldEvents();
    launch.World().Destroy(&launch.Object("__AnalyticsModule__"));
    launch.RunFrames(1);

    launch.Press("Start");
    // Filtered by name because the launch events went out before the module was destroyed, so the
    // full list is not empty.
    EXPECT_THAT(launch.AmplitudeEvents("Game_Level_Started"), IsEmpty());
    EXPECT_TRUE(launch.log.Contains(engine::LogLevel::Error,
                                    "GameManager on 'Game': the game tracker "
                                    "'Analytics/Trackers/TrackerData' is not bound by the "
                                    "analytics module"));
}

/// An assets folder of its own, for tracker assets with other editor values.
class TrackerAssetsTest : public GameTest {
  protected:
    // The old root is saved in the initializer list, before the body replaces it. Settings names
    // two trackers but only one file is written here; each test writes TrackerData with the fields
    // it needs.
    TrackerAssetsTest() : previousRoot_(engine::Resources::AssetsRoot()) {
        engine::Resources::SetAssetsRoot(assets_.Path());
        Write("Analytics/Settings",
              R"({"trackers": ["Analytics/Trackers/AnalyticsModuleTracker",
                               "Analytics/Trackers/TrackerData"]})");
        Write("Analytics/Trackers/AnalyticsModuleTracker", R"({"type": "AnalyticsModuleTracker"})");
    }
    // Runs before assets_ is destroyed, so the shared root no longer points at this fixture's
    // folder by then.
    ~TrackerAssetsTest() override { engine::Resources::SetAssetsRoot(previousRoot_); }

    // "Analytics/Settings" becomes Resources/Analytics/Settings.json below the folder. Writing the
    // same path again replaces the text.
    void Write(const std::string& resourcePath, const std::string& text) {
        const auto file = assets_.Path() / "Resources" / (resourcePath + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is written out
        // before a launch reads it.
        std::ofstream(file) << text;
    }

  private:
    engine::testing::TempDir assets_;
    std::filesystem::path previousRoot_;
};

TEST_F(TrackerAssetsTest, GameEventsGoToTheAssetsEndpoint) {
    Write("Analytics/Trackers/TrackerData", R"({"type": "TrackerData", "m_endPoint": 1})");
    GameLaunch launch(dataDir.Path());
    launch.Load();
    launch.ReleaseHeldEvents();
    // Set before Hint is pressed, as Ads_Watched and hintused=true below depend on a rewarded ad.
    launch.advertising.SetReady("rewardedVideo", true);

    launch.Press("Start");
    launch.Press("Hint");
    launch.RunFrames(1);
    launch.Puzzle(0).Solve();
    launch.RunFor(2.1);

    std::vector<std::string> sent;
    // Flattens each call into its event name followed by " key=value" for each property, so that
    // one ElementsAre covers names, properties and order.
    for (const sdk::RecordedCall& call : launch.services.appsFlyer.Log().CallsOf("sendEvent")) {
        std::string text = std::get<std::string>(call.arguments[0]);
        for (const sdk::TextProperty& p : std::get<sdk::TextProperties>(call.arguments[1])) {
            text += " " + p.key + "=" + p.value;
        }
        sent.push_back(text);
    }
    EXPECT_THAT(sent, ElementsAre("INSTALL_PARAMETERS_RECEIVED",
                                  "Game_Level_Started levelstarted=1", "Ads_Watched type=rewarded",
                                  "Game_Level_Completed hintused=true levelcompleted=1 "
                                  "levelcompletedtime=2"));
    // The endpoint moves just the game's own events: the launch events and the announcement still
    // arrive here.
    EXPECT_THAT(launch.AmplitudeEventNames(),
                ElementsAre("LAUNCH_FIRST_TIME", "LAUNCH_SESSION_STARTED", kAnnouncement,
                            "INSTALL_PARAMETERS_RECEIVED"));
}

TEST_F(TrackerAssetsTest, TheSceneFieldNamesAGameTrackerAsset) {
    Write("Analytics/Trackers/TrackerData", R"({"type": "TrackerData"})");
    struct Case {
        // Pasted into the scene as JSON, so a path carries its own quotes and a bare 5 is a
        // number.
        const char* value;
        const char* error;
    };
    for (const Case& c : {
             Case{R"("Analytics/Trackers/Missing")",
                  "tracker asset 'Analytics/Trackers/Missing' not found"},
             Case{R"("Analytics/Trackers/AnalyticsModuleTracker")",
                  "tracker asset 'Analytics/Trackers/AnalyticsModuleTracker' is not a TrackerData"},
             Case{"5", "expected a tracker asset's resources path"},
         }) {
        SCOPED_TRACE(c.value);
        GameLaunch launch(dataDir.Path());
        // Loads the scene directly to get at the result, whose error has to name the object,
        // component and field as well as the cause.
        const engine::SceneLoadResult result = engine::SceneLoader::LoadFromString(
            launch.World(), GameSceneJson({.bootstrap = false, .tracker = c.value}), "game.json");
        EXPECT_FALSE(result);
        EXPECT_THAT(result.error, HasSubstr("object 'Game': component 'GameManager': field "
                                            "'myGameTracker': "));
        EXPECT_THAT(result.error, HasSubstr(c.error));
    }
}

TEST_F(TrackerAssetsTest, WithoutATrackerNamedNoGameEventIsSent) {
    Write("Analytics/Trackers/TrackerData", R"({"type": "TrackerData"})");
    GameLaunch launch(dataDir.Path());
    launch.Load({.tracker = "null"});
    launch.ReleaseHeldEvents();

    launch.Press("Start");
    EXPECT_TRUE(launch.Active("Levels/Level1"));
    // The list covers the whole run, so a null tracker loads without complaint and costs one error
    // when the level starts.
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Error),
                ElementsAre("GameManager on 'Game': myGameTracker is not set; "
                            "\"Game_Level_Started\" is not sent"));
    EXPECT_THAT(launch.AmplitudeEvents("Game_Level_Started"), IsEmpty());
}

}  // namespace
}  // namespace bimbop::testing
