#include "app/desktop/play_command.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/desktop/data_directory.h"
#include "app/desktop/level_shot.h"
#include "app/desktop/play_session.h"
#include "app/desktop/window_size.h"
#include "app/temporary_directory.h"
#include "engine/platform/resources.h"

namespace app::desktop {

namespace {

// Taken while the program starts, before main: the frame statistics count from here.
const FrameStats::Clock::time_point kProcessStarted = FrameStats::Clock::now();

const CLI::Validator kWindowSize(
    [](const std::string& text) {
        return ParseWindowSize(text) ? std::string()
                                     : "expected WIDTHxHEIGHT, each from 64 to 8192, such as "
                                       "540x960";
    },
    "WxH");

std::string MainScene() {
    return (engine::Resources::AssetsRoot() / "scenes" / "main.json").string();
}

struct PlayArguments {
    std::string dataDir;
    bool fresh = false;
    std::string window = "540x960";
    std::string scene = MainScene();
    bool frameStats = false;
    std::string ads = "on";
};

struct ShotArguments {
    int level = 1;
    std::optional<int> frames;
    std::string window = "540x960";
    std::string scene = MainScene();
    std::string file;
};

}  // namespace

void AddPlayOptions(CLI::App& cli, int& exitCode) {
    auto arguments = std::make_shared<PlayArguments>();
    CLI::Option* dataDir = cli.add_option(
        "--data-dir", arguments->dataDir,
        "Play: the data directory (default: $XDG_DATA_HOME/bimbop or ~/.local/share/bimbop)");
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
    cli.callback([&cli, arguments, &exitCode] {
        if (!cli.get_subcommands().empty()) {
            return;
        }
        const WindowSize window = *ParseWindowSize(arguments->window);
        PlayOptions options;
        options.scene = arguments->scene;
        options.windowWidth = window.width;
        options.windowHeight = window.height;
        options.frameStats = arguments->frameStats;
        options.adverts.mode = *sdk::AdvertModeFromName(arguments->ads);
        std::optional<TemporaryDirectory> scratch;
        try {
            if (arguments->fresh) {
                options.dataDir = scratch.emplace().Path();
            } else {
                options.dataDir = arguments->dataDir.empty()
                                      ? DefaultDataDirectory()
                                      : std::filesystem::path(arguments->dataDir);
            }
        } catch (const std::exception& error) {
            std::cerr << "bimbop: " << error.what() << '\n';
            exitCode = 1;
            return;
        }
        exitCode = Play(options, kProcessStarted);
    });
}

void AddShotCommand(CLI::App& cli, int& exitCode) {
    auto arguments = std::make_shared<ShotArguments>();
    CLI::App* shot =
        cli.add_subcommand("shot", "Render a settled level to a PNG, without a display");
    shot->add_option("--level", arguments->level, "The level, counted from 1")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    shot->add_option("--frames", arguments->frames,
                     "Frames (at 60 a second) to run first; without it, until the level has "
                     "settled (at most 5 s)")
        ->check(CLI::NonNegativeNumber);
    shot->add_option("--window", arguments->window, "The picture's size in pixels")
        ->capture_default_str()
        ->check(kWindowSize);
    shot->add_option("--scene", arguments->scene, "The scene to launch")
        ->capture_default_str()
        ->check(CLI::ExistingFile);
    shot->add_option("FILE", arguments->file, "The PNG file to write")->required();
    shot->callback([arguments, &exitCode] {
        const WindowSize window = *ParseWindowSize(arguments->window);
        const std::string error = RenderLevelShot(
            {arguments->level, arguments->frames, window, arguments->scene, arguments->file});
        if (!error.empty()) {
            std::cerr << "bimbop shot: " << error << '\n';
            exitCode = 1;
        }
    });
}

}  // namespace app::desktop
