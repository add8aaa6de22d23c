/*
 * Plays short scripts headlessly and checks the exit code, the transcript and the state of the
 * game afterwards. Most tests go through Play with a fresh data directory, then pick transcript
 * lines by kind. Tests that need a certain starting point change the settings or the store before
 * the play begins. The restart test drives a ScriptRunner itself, because it has to look at the
 * live launch between and after two scripts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/scripted_play/script_runner.h"
#include "app/scripted_play/transcript_logging.h"
#include "bimbop/engine/store/stored_settings.h"
#include "play_fixture.h"
#include "puzzles/tween_move_helper.h"

namespace app::testing {
namespace {

// A script and a piece of the error text it must give. The piece is searched for, not compared
// whole, so an entry can stop before a part that it leaves open.
struct FailingScript {
    const char* script;
    const char* error;
};

// Each script fails on its last line; the error line names the line and what is wrong, and
// nothing after the failing line (a dump) runs.
TEST(ScriptRunner, StopsAtAFailingCommandWithAnErrorLine) {
    const FailingScript cases[] = {
        {"frames 1\nclik Start", "play:2: unknown command 'clik'"},
        {"click Next", "play:1: click: 'UI/WinPanel/Next' is not active"},
        {"click Hint", "play:1: click: 'UI/MainPage' covers 'UI/Hint'"},
        {"click Caption", "play:1: click: 'Caption' names "},
        {"click Nowhere", "play:1: click: no object 'Nowhere' (neither a path nor a name)"},
        {"type Start hello", "play:1: type: 'UI/MainPage/Start' has no input field"},
        {"solve", "play:1: solve: the solution of 'UI/Levels/Level01': "},
        {"solve", "levels/level01.json:1: click: 'UI/Levels/Level01/Answer12' is not active"},
        {"press Start\npress Start",
         "play:2: press: the finger is still down on 'UI/MainPage/Start'"},
        {"release Start", "play:1: release: no finger is down"},
        {"press Start\nrelease Title", "play:2: release: 'Title' names "},
        {"resume", "play:1: resume: the game is not paused"},
        {"pause\nclick Start", "play:2: click: the game is paused"},
        {"pause\nframes 1", "play:2: frames: the game is paused"},
        {"quit\nprefs\nclick Start", "play:3: click: the game has quit"},
        {"idfa abc true -", "play:1: idfa: the advertising-identifier request is answered at once"},
        {"screenshot shot.png", "play:1: screenshot: headless play has no renderer"},
    };
    for (const FailingScript& failing : cases) {
        // Made anew for each case, so nothing stored by one script reaches the next.
        const PlaySetup setup;
        // The added dump would write a "state" line if the runner went on after the failure, which
        // the last check of the loop rules out.
        const Played played = Play(std::string(failing.script) + "\ndump", setup.settings);
        EXPECT_EQ(played.exitCode, 1) << failing.script;
        const auto errors = played.OfKind("error");
        // This must stop the test on a mismatch, as errors[0] is read next; it also ends the
        // remaining cases.
        ASSERT_EQ(errors.size(), 1u) << failing.script << "\n" << played.text;
        EXPECT_NE(errors[0].at("text").get<std::string>().find(failing.error), std::string::npos)
            << failing.script << " gave: " << errors[0].at("text");
        EXPECT_TRUE(played.OfKind("state").empty()) << failing.script;
    }
}

TEST(ScriptRunner, ASceneThatDoesNotLoadIsAnErrorLine) {
    PlaySetup setup;
    const std::filesystem::path scene = setup.dataDir.Path() / "broken.json";
    std::ofstream(scene) << R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
    setup.settings.scene = scene;
    const Played played = Play("frames 1", setup.settings);
    EXPECT_EQ(played.exitCode, 1);
    ASSERT_EQ(played.OfKind("error").size(), 1u);
    EXPECT_EQ(played.OfKind("error")[0].at("text"),
              "scene: " + scene.string() + ": object 'A': unknown component type 'Nope'");
}

// The launch's world is gone by the time its error is written; the error line must not read it
// (AddressSanitizer reports the use after free).
TEST(ScriptRunner, ALaunchThatFailsIsAnErrorLineAtFrameZero) {
    PlaySetup setup;
    setup.settings.services = ServicesMode::Real;
    setup.settings.servicesConfig.attribution = "sometimes";
    // The launch fails before a frame has run, so the script's own command never counts and the
    // error carries frame 0.
    const Played played = Play("frames 1", setup.settings);
    EXPECT_EQ(played.exitCode, 1);
    const auto errors = played.OfKind("error");
    ASSERT_EQ(errors.size(), 1u) << played.text;
    EXPECT_EQ(errors[0].at("frame"), 0);
    EXPECT_NE(errors[0].at("text").get<std::string>().find("launch: BIMBOP_ATTRIBUTION: "),
              std::string::npos)
        << errors[0];
}

TEST(ScriptRunner, ScreenshotsGoToTheRendererGiven) {
    const PlaySetup setup;
    std::vector<std::filesystem::path> shots;
    const auto renderer = [&](ScriptRunner& runner) {
        runner.SetScreenshotter([&](engine::World&, const std::filesystem::path& file) {
            // The path is noted before the result is chosen, so the refused screenshot is in the
            // list too and both paths can be compared with the script's.
            shots.push_back(file);
            return file == "full.png" ? engine::Status(engine::Failure("disk full"))
                                      : engine::Status();
        });
    };
    const Played played =
        Play("screenshot a/one.png\nscreenshot full.png", setup.settings, renderer);
    EXPECT_EQ(shots, (std::vector<std::filesystem::path>{"a/one.png", "full.png"}));
    EXPECT_EQ(played.exitCode, 1);
    EXPECT_EQ(played.OfKind("error").at(0).at("text"), "play:2: screenshot: disk full");
}

TEST(ScriptRunner, TypingReplacesTheFieldsTextAndSelectsTheField) {
    PlaySetup setup;
    // Start at the word level (index 3), whose answer is "blue" in any letter case.
    engine::StoredSettings::Open(setup.dataDir.Path())->SetInt("levelNo", 3);
    // The first answer is wrong only by its "ü". The second is typed without clearing the field,
    // so it can win only if typing replaces the text: appended, it would give "blüeBLUE". The
    // middle dump comes before the second check and shows the selection with level 3 still active;
    // the last one shows the win and the level number moved from 3 to 4.
    const Played played = Play(
        "click Start\n"
        "type UI/Levels/Level04/Field blüe\n"
        "click UI/Levels/Level04/Check\n"
        "wait 2.1\n"
        "dump\n"
        "type UI/Levels/Level04/Field BLUE\n"
        "dump\n"
        "click UI/Levels/Level04/Check\n"
        "wait 2.1\n"
        "dump",
        setup.settings);
    ASSERT_EQ(played.exitCode, 0) << played.text;
    const auto states = played.OfKind("state");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0].at("winPanel"), false);
    EXPECT_EQ(states[1].at("selected"), "UI/Levels/Level04/Field");
    EXPECT_EQ(states[1].at("activeLevels"), nlohmann::json::array({3}));
    EXPECT_EQ(states[2].at("winPanel"), true);
    EXPECT_EQ(states[2].at("levelNo"), 4);
}

// The shipped answer fields hold 24 code points: a long paste keeps what fits, and says why.
TEST(ScriptRunner, TypingPastTheFieldsLimitKeepsWhatFitsAndFails) {
    PlaySetup setup;
    engine::StoredSettings::Open(setup.dataDir.Path())->SetInt("levelNo", 3);
    // Each "x" is one byte and one code point, so the 24 characters kept are the same count either
    // way.
    const std::string paste(22000, 'x');
    const Played played =
        Play("click Start\ntype UI/Levels/Level04/Field " + paste + "\n", setup.settings);
    EXPECT_EQ(played.exitCode, 1);
    EXPECT_EQ(played.OfKind("error").at(0).at("text"),
              "play:2: type: the field 'UI/Levels/Level04/Field' shows '" + std::string(24, 'x') +
                  "' after typing (it holds at most 24 characters)");
}

TEST(ScriptRunner, ARestartIsANewProcessWhoseCalendarGoesOn) {
    const PlaySetup setup;
    // The order of these declarations matters: the transcript writes to the stream, and the
    // logging and the runner use the transcript, so they must be destroyed before it.
    std::ostringstream out;
    Transcript transcript(out);
    const TranscriptLogging logging(transcript);
    ScriptRunner runner(setup.settings, transcript);
    ASSERT_TRUE(runner.Launch());
    ASSERT_TRUE(runner.Run(ParseScript("click Start\nwait 10", "play").lines)) << out.str();
    // Set by hand to the opposite of what is expected after the restart; otherwise the later check
    // would pass even if nothing were reset.
    bimbop::TweenMoveHelper::playTweenForOnce = false;
    ASSERT_TRUE(runner.Run(ParseScript("restart\nframes 3", "play").lines)) << out.str();
    // Taken after the restart, so that the checks below look at the new launch.
    HeadlessLaunch& launch = *runner.Current();
    EXPECT_TRUE(bimbop::TweenMoveHelper::playTweenForOnce) << "class-wide state starts afresh";
    // The clock of the new launch counts only its own three frames, 3 / 60 = 0.05 seconds, whereas
    // the calendar below also counts the time before the restart.
    EXPECT_DOUBLE_EQ(launch.Clock().RealSeconds(), 3.0 / 60);
    EXPECT_EQ(launch.World().Time().frameCount, 3);
    // Two frames of the click, ten seconds of waiting, three frames of the new launch.
    EXPECT_EQ(launch.Clock().UtcNow() - setup.settings.start,
              std::chrono::microseconds(10'083'333));
    // The level was started, not finished, so nothing moved on; the new launch shows the start
    // page again.
    EXPECT_TRUE(launch.World().Find("UI/MainPage")->ActiveSelf());
    EXPECT_FALSE(launch.World().Find("UI/Levels/Level01")->ActiveSelf());
}

TEST(ScriptRunner, TimeInTheBackgroundRunsNoFrames) {
    const PlaySetup setup;
    const Played played =
        Play("frames 5\npause\nwait 100\nprefs\nresume\nframes 1", setup.settings);
    ASSERT_EQ(played.exitCode, 0) << played.text;
    // The hundred seconds of waiting lie between the pause and this line, yet the frame count
    // still stands at 5.
    EXPECT_EQ(played.OfKind("prefs").at(0).at("frame"), 5);
    // The first frame after the pause is longer than a step, as far as the engine allows.
    EXPECT_EQ(played.lines.back().at("frame"), 6);
    // Six ordinary steps would end at 6 / 60 = 0.1 seconds, so a later time shows that the resumed
    // frame was longer.
    EXPECT_GT(played.lines.back().at("t").get<double>(), 6.0 / 60);
}

TEST(ScriptRunner, NeverWritesAConfiguredKey) {
    // A copy of the scenes and data assets whose settings hold both keys.
    const TemporaryDirectory assets;
    for (const char* folder : {"Resources", "scenes"}) {
        std::filesystem::copy(engine::Resources::AssetsRoot() / folder, assets.Path() / folder,
                              std::filesystem::copy_options::recursive);
    }
    const std::filesystem::path settingsFile =
        assets.Path() / "Resources" / "Analytics" / "Settings.json";
    // The settings are parsed in full before the same file is opened for writing below, which
    // empties it.
    auto settingsJson = nlohmann::json::parse(std::ifstream(settingsFile));
    settingsJson["amplitudeApiKey"] = "amp-key-5f0e";
    settingsJson["appsflyerApiKey"] = "af-key-91c2";
    std::ofstream(settingsFile) << settingsJson.dump();

    // The assets root is shared by the whole process. It is put back straight after the play and
    // before the first ASSERT, which could leave the test early and let later tests run on a
    // deleted folder.
    const std::filesystem::path original = engine::Resources::AssetsRoot();
    engine::Resources::SetAssetsRoot(assets.Path());
    PlaySetup setup;
    setup.settings.scene = assets.Path() / "scenes" / "main.json";
    const Played played = Play("conversion {}\nclick Start\nwait 1", setup.settings);
    engine::Resources::SetAssetsRoot(original);

    ASSERT_EQ(played.exitCode, 0) << played.text;
    EXPECT_EQ(played.text.find("amp-key-5f0e"), std::string::npos);
    EXPECT_EQ(played.text.find("af-key-91c2"), std::string::npos);
    // Without this check the test would also pass if the key were missing because no service was
    // ever initialised; the redacted call proves that a key was passed and hidden.
    EXPECT_NE(played.text.find(R"("call":"init","args":{"apiKey":"<redacted>"})"),
              std::string::npos);
}

}  // namespace
}  // namespace app::testing
