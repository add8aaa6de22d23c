/*
 * Declares the command line for playing in a window and for the shot subcommand, and runs
 * whichever was asked for. Both functions register options that the parser fills in later, then a
 * callback that converts the texts, checks the level against the scene and calls Play or
 * RenderLevelShot. Wrong arguments leave a callback as CLI validation errors, while failures of
 * the run itself are printed to standard error and set exitCode to 1. The caller's exitCode must
 * outlive the parsing, since the callbacks hold a reference to it.
 */
#include "app/desktop/play_command.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line/language_option.h"
#include "app/command_line/main_scene.h"
#include "app/command_line/scene_level_count.h"
#include "app/desktop/data_directory.h"
#include "app/desktop/level_shot.h"
#include "app/desktop/play_session.h"
#include "app/desktop/window_size.h"
#include "app/scripted_play/temporary_directory.h"

namespace app::desktop {

namespace {

// Taken while the program starts, before main: the frame statistics count from here.
const FrameStats::Clock::time_point kProcessStarted = FrameStats::Clock::now();

// Ten million frames: 46 hours of game time, far past any level's animations.
constexpr int kMaxShotFrames = 10'000'000;

// CLI11 takes an empty string as success and other text as the error message. The callbacks
// dereference ParseWindowSize's result without a test because of this check; the default 540x960
// lies within the same limits.
const CLI::Validator kWindowSize(
    [](const std::string& text) {
        return ParseWindowSize(text) ? std::string()
                                     : "expected WIDTHxHEIGHT, each from 64 to 8192, such as "
                                       "540x960";
    },
    "WxH");

// The raw values as the parser writes them; the initializers are the defaults that the help shows
// where an option captures them.
struct PlayArguments {
    std::string dataDir;
    bool fresh = false;
    std::string window = "540x960";
    std::string scene = MainScenePath();
    bool frameStats = false;
    std::string ads = "on";
    std::optional<int> level;
    bool watch = false;
    std::optional<std::string> language;
};

struct ShotArguments {
    int level = 1;
    std::optional<int> frames;
    std::string window = "540x960";
    std::string scene = MainScenePath();
    std::string file;
    std::optional<std::string> language;
    bool titlePage = false;
};

/// Success when a window can open, else why not: without a display SDL would fall back to
/// drawing offscreen, and the game would run unseen. An explicitly chosen driver is honoured.
engine::Status CheckDisplay() {
    // A variable that is set but empty counts as not set.
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (isSet("SDL_VIDEODRIVER") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) {
        return {};
    }
    return engine::Failure(
        "no display: neither DISPLAY nor WAYLAND_DISPLAY is set. Play under a display "
        "server (or Xvfb: xvfb-run bimbop); without one, `bimbop shot` renders a level to "
        "PNG and `bimbop script` plays headless");
}

/// Throws the usage error of `option` when `level` is not one of the scene's levels.
void CheckLevel(const CLI::Option& option, int level, const std::string& scene) {
    // Checked against the scene's own list before anything is launched.
    const std::optional<int> levelCount = SceneLevelCount(scene);
    // When the scene's levels cannot be counted, the lower bound alone is checked and the launch
    // finds out the rest. With 12 levels, 13 is refused here and the message names the range 1 to
    // 12.
    if (level < 1 || (levelCount && level > *levelCount)) {
        throw CLI::ValidationError(
            option.get_name(), levelCount
                                   ? "1 to " + std::to_string(*levelCount) + " (the levels of " +
                                         scene + "), got " + std::to_string(level)
                                   : "counted from 1, got " + std::to_string(level));
    }
}

}  // namespace

void AddPlayOptions(CLI::App& cli, int& exitCode) {
    // Shared because parsing happens after this function has returned: the options write into
    // these fields and the callback, which holds a copy of the pointer, reads them.
    auto arguments = std::make_shared<PlayArguments>();
    CLI::Option* dataDir = cli.add_option(
        "--data-dir", arguments->dataDir,
        "Play: the data directory (default: $XDG_DATA_HOME/bimbop or ~/.local/share/bimbop)");
    // A throw-away directory and a chosen one contradict each other, so the parser refuses the
    // pair.
    cli.add_flag("--fresh", arguments->fresh, "Play: a new install in a throw-away data directory")
        ->excludes(dataDir);
    cli.add_option("--window", arguments->window, "Play: the window's size in points")
        ->capture_default_str()
        ->check(kWindowSize);
    cli.add_option("--scene", arguments->scene, "Play: the scene to launch")
        ->capture_default_str()
        ->check(CLI::ExistingFile);
    cli.add_flag("--frame-stats", arguments->frameStats,
                 "Play: log the time to the first frame and the CPU per frame at exit");
    cli.add_option("--ads", arguments->ads,
                   "Play: the in-game advert serves adverts (on), is never ready (off) or fails "
                   "every show (fail)")
        ->capture_default_str()
        ->check(CLI::IsMember({"on", "off", "fail"}));
    // Excludes --data-dir for the same reason as --fresh: starting at a level overwrites the
    // stored current level, which must not happen to a player's own data.
    CLI::Option* level =
        cli.add_option("--level", arguments->level,
                       "Play: start at this level (counted from 1) in a throw-away data "
                       "directory, with clients that only record (nothing reaches a service)")
            ->excludes(dataDir);
    // Without --level there is no level to watch, so the parser demands both.
    cli.add_flag("--watch", arguments->watch,
                 "Play: with --level, reload the level when its file or a picture it uses "
                 "changes on disk")
        ->needs(level);
    AddLanguageOption(cli, arguments->language);
    cli.callback([&cli, arguments, level, &exitCode] {
        // The main command's callback also runs when a subcommand was given; without this return,
        // `bimbop shot` would go on to open the game's window.
        if (!cli.get_subcommands().empty()) {
            return;
        }
        if (arguments->level) {
            // Throws out of the callback, so a wrong level is reported like other usage errors,
            // before a display is looked for or a directory made.
            CheckLevel(*level, *arguments->level, arguments->scene);
        }
        const WindowSize window = *ParseWindowSize(arguments->window);
        PlayOptions options;
        options.scene = arguments->scene;
        options.windowWidth = window.width;
        options.windowHeight = window.height;
        options.frameStats = arguments->frameStats;
        // Dereferenced without a test: the IsMember check has let through nothing but on, off and
        // fail.
        options.adverts.mode = *sdk::AdvertModeFromName(arguments->ads);
        options.startLevel = arguments->level;
        options.watch = arguments->watch;
        options.language = arguments->language;
        // Comes before the directory is prepared, so a start without a display leaves no new data
        // directory behind.
        if (const engine::Status display = CheckDisplay(); !display) {
            std::cerr << "bimbop: " << display.error() << '\n';
            exitCode = 1;
            return;
        }
        // Declared outside the try block so that the directory lasts until Play has returned; it
        // goes when the callback ends.
        std::optional<TemporaryDirectory> scratch;
        try {
            if (arguments->fresh || arguments->level) {
                // --level implies a throw-away directory even without --fresh. Otherwise an empty
                // --data-dir means the default directory.
                options.dataDir = scratch.emplace().Path();
            } else {
                options.dataDir = arguments->dataDir.empty()
                                      ? DefaultDataDirectory()
                                      : std::filesystem::path(arguments->dataDir);
            }
            // Before any window opens, so that a wrong path fails at once.
            PrepareDataDirectory(options.dataDir);
        } catch (const std::exception& error) {
            std::cerr << "bimbop: " << error.what() << '\n';
            exitCode = 1;
            return;
        }
        exitCode = Play(options, kProcessStarted);
    });
}

// Works like AddPlayOptions, but on a subcommand and without a display check, because the picture
// is drawn in memory.
void AddShotCommand(CLI::App& cli, int& exitCode) {
    auto arguments = std::make_shared<ShotArguments>();
    CLI::App* shot =
        cli.add_subcommand("shot", "Render a settled level to a PNG, without a display");
    CLI::Option* level = shot->add_option("--level", arguments->level, "The level, counted from 1")
                             ->capture_default_str();
    // 0 is allowed and differs from leaving the option out: 0 runs no frames, while an unset value
    // waits for the level to settle.
    shot->add_option("--frames", arguments->frames,
                     "Frames (at 60 a second) to run first; without it, until the level has "
                     "settled (at most 5 s)")
        ->check(CLI::Range(0, kMaxShotFrames));
    shot->add_option("--window", arguments->window, "The picture's size in pixels")
        ->capture_default_str()
        ->check(kWindowSize);
    shot->add_option("--scene", arguments->scene, "The scene to launch")
        ->capture_default_str()
        ->check(CLI::ExistingFile);
    // The title page has no level, so naming one along with it is refused.
    shot->add_flag("--title", arguments->titlePage,
                   "Render the title page as the game opens, instead of a level")
        ->excludes(level);
    AddLanguageOption(*shot, arguments->language);
    shot->add_option("FILE", arguments->file, "The PNG file to write")->required();
    shot->callback([arguments, level, &exitCode] {
        // Skipped for the title page, where the level is just the unused default of 1.
        if (!arguments->titlePage) {
            CheckLevel(*level, arguments->level, arguments->scene);
        }
        const WindowSize window = *ParseWindowSize(arguments->window);
        const engine::Status written =
            RenderLevelShot({arguments->level, arguments->frames, window, arguments->scene,
                             arguments->file, arguments->language, arguments->titlePage});
        // Success leaves exitCode alone, so the value the caller gave it stands.
        if (!written) {
            std::cerr << "bimbop shot: " << written.error() << '\n';
            exitCode = 1;
        }
    });
}

}  // namespace app::desktop
