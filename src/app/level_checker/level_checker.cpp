#include "app/level_checker/level_checker.h"

#include <chrono>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "app/art/sprite_files.h"
#include "app/level_checker/level_look_check.h"
#include "app/scripted_play/headless_launch.h"
#include "app/scripted_play/script.h"
#include "app/scripted_play/script_runner.h"
#include "app/scripted_play/temporary_directory.h"
#include "app/scripted_play/transcript.h"
#include "app/scripted_play/transcript_logging.h"
#include "engine/platform/resources.h"
#include "engine/store/stored_settings.h"
#include "game/game_manager.h"

namespace app {

namespace {

constexpr std::string_view kCompletedEvent = "Game_Level_Completed";

// Conversion data at once lets every event go out as it is tracked, so completions can be
// counted at the clients.
constexpr std::string_view kPrelude =
    "conversion {\"media_source\":\"levels-check\"}\n"
    "click Start\n"
    "wait 3\n";
constexpr std::string_view kPlay =
    "solve\n"
    "wait 3\n";

/// Completion events that reached either recording event client.
int Completions(LaunchServices& services) {
    const sdk::RecordingServices& recording = *services.Recording();
    int count = 0;
    for (const sdk::RecordedCall& call : recording.amplitude.Log().CallsOf("logEvent")) {
        count += std::get<std::string>(call.arguments.at(0)) == kCompletedEvent ? 1 : 0;
    }
    for (const sdk::RecordedCall& call : recording.appsFlyer.Log().CallsOf("sendEvent")) {
        count += std::get<std::string>(call.arguments.at(0)) == kCompletedEvent ? 1 : 0;
    }
    return count;
}

/// The texts of the error and exception lines, and the script's error, of a transcript.
std::vector<std::string> Failures(const std::string& transcript) {
    std::vector<std::string> failures;
    std::istringstream lines(transcript);
    for (std::string text; std::getline(lines, text);) {
        const auto line = nlohmann::json::parse(text);
        const std::string kind = line.at("kind");
        if (kind == "error") {
            failures.push_back("script: " + line.at("text").get<std::string>());
        } else if (kind == "log" &&
                   (line.at("level") == "error" || line.at("level") == "exception")) {
            failures.push_back(line.at("level").get<std::string>() + ": " +
                               line.at("text").get<std::string>());
        }
    }
    return failures;
}

LaunchSettings SettingsFor(const std::filesystem::path& scene, const std::filesystem::path& dir) {
    LaunchSettings settings;
    settings.scene = scene;
    settings.dataDir = dir;
    settings.storeSync = engine::StoreSync::System;
    settings.start =
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    return settings;
}

/// The paths of the level manager's levels ("" where the list holds none), or an error; and
/// what each level shows wrong before it is played.
std::vector<std::string> LevelPaths(const std::filesystem::path& scene, std::string& error,
                                    std::vector<std::vector<std::string>>& looks) {
    const TemporaryDirectory dir;
    std::ostringstream out;
    Transcript transcript(out);
    const TranscriptLogging logging(transcript);
    ScriptRunner runner(SettingsFor(scene, dir.Path()), transcript);
    std::vector<std::string> paths;
    if (!runner.Launch()) {
        const auto failures = Failures(out.str());
        error = failures.empty() ? "the scene does not launch" : failures.back();
        return paths;
    }
    const bimbop::GameManager* manager = bimbop::GameManager::instance.Get();
    if (manager == nullptr) {
        error = "the scene has no level manager";
        return paths;
    }
    const std::filesystem::path assets = engine::Resources::AssetsRoot();
    std::optional<FontMetrics> metrics;
    try {
        metrics.emplace(assets / kFontFile);
    } catch (const std::runtime_error& failure) {
        error = std::string("texts cannot be measured: ") + failure.what();
        return paths;
    }
    for (const auto& level : manager->levels) {
        paths.push_back(level ? level->Path() : std::string());
        looks.push_back(level ? LevelLookProblems(*level, manager->hintObject.Get(),
                                                  assets / kArtFolder, *metrics)
                              : std::vector<std::string>{});
    }
    return paths;
}

/// What one play of a level from a fresh install showed.
struct Play {
    int completedBefore = 0;
    int completed = 0;
    int storedAfter = 0;
    bool carriesWrongMove = false;
    std::vector<std::string> failures;
};

/// Starts a fresh install at the level, then plays `moves`: its solution or its wrong move.
enum class Moves { Solution, WrongMove };

Play PlayLevel(const std::filesystem::path& scene, int index, const std::string& path,
               Moves moves) {
    const TemporaryDirectory dir;
    engine::StoredSettings::Open(dir.Path(), engine::StoreSync::System)
        ->SetInt(bimbop::GameManager::LEVEL_KEY, index);
    std::ostringstream out;
    Transcript transcript(out);
    Play play;
    {
        const TranscriptLogging logging(transcript);
        ScriptRunner runner(SettingsFor(scene, dir.Path()), transcript);
        if (runner.Launch() && runner.Run(ParseScript(kPrelude, "levels check").lines)) {
            play.completedBefore = Completions(runner.Current()->Services());
            const engine::LevelSolution* level = runner.Current()->Scene().SolutionFor(path);
            play.carriesWrongMove = level != nullptr && !level->wrongMove.empty();
            if (play.completedBefore == 0 && moves == Moves::Solution) {
                runner.Run(ParseScript(kPlay, "levels check").lines);
            } else if (play.completedBefore == 0 && play.carriesWrongMove) {
                const ParsedScript wrong = ParseScriptLines(level->wrongMove, level->file);
                if (wrong && runner.Run(wrong.lines)) {
                    runner.Run(ParseScript("wait 3\n", "levels check").lines);
                }
            }
            play.completed = Completions(runner.Current()->Services());
            play.storedAfter = runner.Current()->Store().GetInt(bimbop::GameManager::LEVEL_KEY);
        }
    }
    play.failures = Failures(out.str());
    return play;
}

LevelCheck Check(const std::filesystem::path& scene, int index, int levelCount, std::string path,
                 std::vector<std::string> looks) {
    LevelCheck check{index, std::move(path), false, std::move(looks)};
    if (check.path.empty()) {
        check.problems.push_back("the level list holds no object here");
        return check;
    }
    Play solved = PlayLevel(scene, index, check.path, Moves::Solution);
    if (solved.completedBefore > 0) {
        check.problems.push_back("the level completed before its solution was played");
    } else if (solved.completed != 1) {
        check.problems.push_back("the solution completed the level " +
                                 std::to_string(solved.completed) + " times, not once");
    } else if (const int next = (index + 1) % levelCount; solved.storedAfter != next) {
        check.problems.push_back("the stored level is " + std::to_string(solved.storedAfter) +
                                 " afterwards, not " + std::to_string(next));
    }
    for (std::string& failure : solved.failures) {
        check.problems.push_back(std::move(failure));
    }
    if (!solved.carriesWrongMove) {
        check.problems.push_back("the level carries no wrong move");
    } else if (solved.completedBefore == 0) {
        const Play wrong = PlayLevel(scene, index, check.path, Moves::WrongMove);
        if (wrong.completed != 0) {
            check.problems.push_back("the wrong move completed the level");
        }
        for (const std::string& failure : wrong.failures) {
            if (failure.starts_with("script: ")) {
                check.problems.push_back("wrong move " + failure);
            }
        }
    }
    check.passed = check.problems.empty();
    return check;
}

}  // namespace

LevelCheckReport CheckLevels(const std::filesystem::path& scene) {
    LevelCheckReport report;
    std::vector<std::vector<std::string>> looks;
    const std::vector<std::string> paths = LevelPaths(scene, report.error, looks);
    if (!report.error.empty()) {
        return report;
    }
    if (paths.empty()) {
        report.error = "the level manager lists no levels";
        return report;
    }
    const int count = static_cast<int>(paths.size());
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        report.levels.push_back(Check(scene, i, count, paths[at], std::move(looks[at])));
    }
    return report;
}

}  // namespace app
