#include "app/level_checker/level_checker.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "app/art/sprite_files.h"
#include "app/level_checker/level_badge_check.h"
#include "app/level_checker/level_drop_check.h"
#include "app/level_checker/level_look_check.h"
#include "app/level_checker/level_style_check.h"
#include "app/scripted_play/headless_launch.h"
#include "app/scripted_play/script.h"
#include "app/scripted_play/script_runner.h"
#include "app/scripted_play/temporary_directory.h"
#include "app/scripted_play/transcript.h"
#include "app/scripted_play/transcript_logging.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/platform/resources.h"
#include "bimbop/engine/store/stored_settings.h"
#include "game/game_manager.h"

namespace app {

namespace {

constexpr std::string_view kCompletedEvent = "Game_Level_Completed";

/// The scene every launch of a check loads, and the language it plays in.
struct CheckedScene {
    std::filesystem::path file;
    std::optional<std::string> language;
};

// Conversion data at once lets every event go out as it is tracked, so completions can be
// counted at the clients.
constexpr std::string_view kPrelude =
    "conversion {\"media_source\":\"levels-check\"}\n"
    "click Start\n"
    "wait 3\n";
constexpr std::string_view kPlay =
    "solve\n"
    "wait 3\n";
constexpr std::string_view kSolve = "solve\n";
constexpr std::string_view kSettle = "wait 3\n";

/// Completion events that reached either recording event client.
int Completions(LaunchServices& services) {
    // The counts of both clients are added, so an event that reached both would count as 2 and
    // fail the checks that expect exactly 1.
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
    // Each line of the transcript is one JSON object, and the whole text is parsed anew on each
    // call. The "script: " prefix is more than wording: CheckWrongMove picks its failures by it.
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

LaunchSettings SettingsFor(const CheckedScene& scene, const std::filesystem::path& dir) {
    LaunchSettings settings;
    settings.scene = scene.file;
    settings.language = scene.language;
    settings.dataDir = dir;
    settings.storeSync = engine::StoreSync::System;
    settings.start =
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    return settings;
}

/// The paths of the level manager's levels ("" where the list holds none), or the failure; and
/// what each level shows wrong before it is played.
engine::Result<std::vector<std::string>> LevelPaths(const CheckedScene& scene,
                                                    std::vector<std::vector<std::string>>& looks,
                                                    const ScreenPainter& paint) {
    const TemporaryDirectory dir;
    std::ostringstream out;
    Transcript transcript(out);
    const TranscriptLogging logging(transcript);
    ScriptRunner runner(SettingsFor(scene, dir.Path()), transcript);
    std::vector<std::string> paths;
    if (!runner.Launch()) {
        const auto failures = Failures(out.str());
        return engine::Failure(failures.empty() ? "the scene does not launch" : failures.back());
    }
    const bimbop::GameManager* manager = bimbop::GameManager::instance.Get();
    if (manager == nullptr) {
        return engine::Failure("the scene has no level manager");
    }
    const std::filesystem::path assets = engine::Resources::AssetsRoot();
    std::optional<FontMetrics> metrics;
    try {
        metrics.emplace(assets / kFontFile);
    } catch (const std::runtime_error& failure) {
        return engine::Failure(std::string("texts cannot be measured: ") + failure.what());
    }
    for (const auto& level : manager->levels) {
        paths.push_back(level ? level->Path() : std::string());
        std::vector<std::string> look;
        if (level) {
            look =
                LevelLookProblems(*level, manager->hintObject.Get(), assets / kArtFolder, *metrics);
            std::vector<std::string> style =
                LevelStyleProblems(*level, assets / kArtFolder, *metrics);
            look.insert(look.end(), style.begin(), style.end());
            if (paint) {
                std::vector<std::string> contrast = LevelContrastProblems(
                    *level, runner.Current()->Input().MainCamera(), paint, *metrics);
                look.insert(look.end(), contrast.begin(), contrast.end());
            }
        }
        looks.push_back(std::move(look));
    }
    return paths;
}

/// One fresh install of the game, launched and played by script.
class Session {
  public:
    Session(const CheckedScene& scene, int index, double framesPerSecond)
        : logging_(std::make_unique<TranscriptLogging>(transcript_)) {
        // The level index is stored before the runner is created, so that the launch, which uses
        // the same directory, finds it and starts at that level.
        engine::StoredSettings::Open(dir_.Path(), engine::StoreSync::System)
            ->SetInt(bimbop::GameManager::LEVEL_KEY, index);
        LaunchSettings settings = SettingsFor(scene, dir_.Path());
        settings.framesPerSecond = framesPerSecond;
        runner_ = std::make_unique<ScriptRunner>(settings, transcript_);
        // A failed launch does not throw here; it makes each later Run return false, and its error
        // lines come out through Finish.
        launched_ = runner_->Launch();
    }

    bool Launched() const { return launched_; }
    bool Run(std::string_view script) {
        return launched_ && runner_->Run(ParseScript(script, "levels check").lines);
    }
    // For lines that come with a level: they may not parse, in which case nothing is run and the
    // result is false.
    bool Run(const std::vector<std::string>& lines, const std::string& file) {
        const ParsedScript parsed = ParseScriptLines(lines, file);
        return launched_ && parsed && runner_->Run(parsed.lines);
    }
    // Needs a current launch, so callers first check that a Run succeeded. Completed and Stored go
    // through here and have the same precondition.
    HeadlessLaunch& Launch() { return *runner_->Current(); }
    int Completed() { return Completions(Launch().Services()); }
    int Stored() { return Launch().Store().GetInt(bimbop::GameManager::LEVEL_KEY); }
    /// The error lines logged so far, from the `from`th on.
    std::vector<std::string> FailuresSince(std::size_t from) const {
        std::vector<std::string> all = Failures(out_.str());
        // The bound keeps the erase within the list when `from` is larger than the number of
        // failures.
        all.erase(all.begin(),
                  all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())));
        return all;
    }
    std::size_t FailureCount() const { return Failures(out_.str()).size(); }
    /// Ends the launch (its shutdown logs too) and returns every error line.
    std::vector<std::string> Finish() {
        // The runner goes first so that its shutdown is still logged, and the transcript is read
        // last. Afterwards there is no launch left, so Run, Launch, Completed and Stored must not
        // be called.
        runner_.reset();
        logging_.reset();
        return Failures(out_.str());
    }

  private:
    // The members are declared in order of dependence: the runner, last of the owners, is
    // destroyed first, and the directory it works in goes last.
    const TemporaryDirectory dir_;
    std::ostringstream out_;
    Transcript transcript_{out_};
    std::unique_ptr<TranscriptLogging> logging_;
    std::unique_ptr<ScriptRunner> runner_;
    bool launched_ = false;
};

std::string Times(int count) {
    return std::to_string(count) + (count == 1 ? " time" : " times");
}

void AddFailures(std::vector<std::string>& problems, const std::string& prefix,
                 std::vector<std::string> failures) {
    for (std::string& failure : failures) {
        problems.push_back(prefix + std::move(failure));
    }
}

/// Plays frames until a tick or cross shows (at most 3 s), then until it has popped up; true
/// when one shows.
bool AwaitBadge(Session& session) {
    constexpr int kMostFrames = 180;
    for (int frame = 0; frame < kMostFrames && ShownBadge() == nullptr; ++frame) {
        session.Run("frames 1\n");
    }
    return ShownBadge() != nullptr && session.Run("wait 0.3\n") && ShownBadge() != nullptr;
}

/// `move` played by `play`, then `settle` once it played; meanwhile the badge that shows must
/// not cover what the move revealed.
template <typename Play>
void PlayAndCheckBadge(Session& session, LevelCheck& check, const ScreenPainter& paint,
                       std::string_view move, Play play, std::string_view settle) {
    const engine::SceneObject* level = session.Launch().World().Find(check.path);
    std::optional<RevealBaseline> before;
    if (level != nullptr && paint) {
        before.emplace(*level);
    }
    if (!play()) {
        return;
    }
    if (before && AwaitBadge(session)) {
        if (const std::optional<std::string> problem =
                BadgeCoverProblem(session.Launch().World(), *level, *before, paint, move)) {
            check.problems.push_back(*problem);
        }
    }
    session.Run(settle);
}

/// The solution from a fresh install, then the same level again right after it. True when the
/// first play passed, so that the checks built on it are worth running.
bool CheckSolution(const CheckedScene& scene, LevelCheck& check, int levelCount,
                   bool& carriesWrongMove, const ScreenPainter& paint) {
    Session session(scene, check.index, 60);
    bool solved = false;
    if (session.Run(kPrelude)) {
        const engine::LevelSolution* level = session.Launch().Scene().SolutionFor(check.path);
        carriesWrongMove = level != nullptr && !level->wrongMove.empty();
        if (const int before = session.Completed(); before > 0) {
            check.problems.push_back("the level completed before its solution was played");
        } else if (PlayAndCheckBadge(
                       session, check, paint, "solution", [&] { return session.Run(kSolve); },
                       kSettle);
                   session.Completed() != 1) {
            check.problems.push_back("the solution completed the level " +
                                     std::to_string(session.Completed()) + " times, not once");
        } else if (const int next = (check.index + 1) % levelCount; session.Stored() != next) {
            check.problems.push_back("the stored level is " + std::to_string(session.Stored()) +
                                     " afterwards, not " + std::to_string(next));
        } else {
            solved = true;
            // The same level once more, as a single-level list would play it.
            session.Launch().Store().SetInt(bimbop::GameManager::LEVEL_KEY, check.index);
            if (session.Run("click Next\nwait 3\n") && session.Completed() != 1) {
                check.problems.push_back("played again, the level completed before its solution");
            } else if (session.Run(kPlay); session.Completed() != 2) {
                check.problems.push_back(
                    "played again right after itself, the solution completed the level " +
                    Times(session.Completed() - 1) + ", not once");
            }
        }
    }
    AddFailures(check.problems, "", session.Finish());
    return solved;
}

void CheckWrongMove(const CheckedScene& scene, LevelCheck& check, const ScreenPainter& paint) {
    Session session(scene, check.index, 60);
    if (session.Run(kPrelude) && session.Completed() == 0) {
        const engine::LevelSolution* level = session.Launch().Scene().SolutionFor(check.path);
        PlayAndCheckBadge(
            session, check, paint, "wrong move",
            [&] { return session.Run(level->wrongMove, level->file); }, kSettle);
        if (session.Completed() != 0) {
            check.problems.push_back("the wrong move completed the level");
        }
    }
    for (const std::string& failure : session.Finish()) {
        if (failure.starts_with("script: ")) {
            check.problems.push_back("wrong move " + failure);
        }
    }
}

// A frame at this rate lasts about 83 ms, five times as long as at 60 fps, so timers and
// animations advance in much coarser steps. The count is compared only when both scripts ran;
// otherwise the error lines from Finish tell what went wrong.
void CheckSlowFrames(const CheckedScene& scene, LevelCheck& check) {
    constexpr double kSlowFramesPerSecond = 12;
    Session session(scene, check.index, kSlowFramesPerSecond);
    if (session.Run(kPrelude) && session.Run(kPlay) && session.Completed() != 1) {
        check.problems.push_back("at 12 fps the solution completed the level " +
                                 Times(session.Completed()) + ", not once");
    }
    AddFailures(check.problems, "at 12 fps: ", session.Finish());
}

/// A tap on the level label one frame after the level starts: whatever lies under it must not
/// answer the level.
void CheckStrayTap(const CheckedScene& scene, LevelCheck& check) {
    // The prelude without its wait, since the tap has to come while the level is still starting.
    Session session(scene, check.index, 60);
    if (session.Run("conversion {\"media_source\":\"levels-check\"}\nclick Start\n")) {
        // Remembers how many cues were played before the tap, so that only later ones are searched
        // for answer feedback.
        const std::size_t cuesBefore = session.Launch().Sound().Played().size();
        if (session.Run("tap LevelLabel\nwait 3\n")) {
            const std::vector<std::string>& cues = session.Launch().Sound().Played();
            const bool feedback = std::any_of(
                cues.begin() + static_cast<std::ptrdiff_t>(cuesBefore), cues.end(),
                [](const std::string& cue) { return cue == "right" || cue == "wrong"; });
            if (session.Completed() != 0) {
                check.problems.push_back("a tap on the level label as it starts completed it");
            } else if (feedback) {
                check.problems.push_back(
                    "a tap on the level label as it starts showed answer feedback");
            }
        }
    }
    AddFailures(check.problems, "stray tap: ", session.Finish());
}

/// World units a replayed drag first moves its piece by.
constexpr float kReplayShift = 0.5f;

/// Plays each line on its own, going on past a line that fails: a move played again after its
/// level ended may no longer find what it needs, which is not the level's fault.
void Replay(Session& session, const engine::LevelSolution& level) {
    for (const std::string& line : level.lines) {
        // A piece already on its target is first moved off it, so that dropping it there again
        // is a real drop.
        std::istringstream words(line);
        std::string command;
        std::string piece;
        words >> command >> piece;
        if (const engine::SceneObject* moved = session.Launch().World().Find(piece);
            command == "drag" && moved != nullptr) {
            const engine::Vector3 at = moved->GetTransform().Position();
            session.Run(std::vector<std::string>{"drag " + piece + " " +
                                                 std::to_string(at.x + kReplayShift) + "," +
                                                 std::to_string(at.y)},
                        level.file);
        }
        session.Run(std::vector<std::string>{line}, level.file);
    }
}

/// The error lines logged from the `from`th on, without the replayed moves' own script errors
/// (up to the `to`th).
std::vector<std::string> WithoutReplayErrors(std::vector<std::string> failures, std::size_t from,
                                             std::size_t to) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < failures.size(); ++i) {
        if (i < from || i >= to || !failures[i].starts_with("script: ")) {
            kept.push_back(std::move(failures[i]));
        }
    }
    return kept;
}

/// How long the moves are played again after the solution, at most: the level end's wait and
/// the longest delay a puzzle keeps before it reports its level solved.
constexpr double kLevelEndReplaySeconds = 6;

bool WinPanelShown() {
    const bimbop::GameManager* manager = bimbop::GameManager::instance.Get();
    const engine::SceneObject* panel = manager ? manager->GameWinPanel.Get() : nullptr;
    return panel != nullptr && panel->ActiveInHierarchy();
}

/// The solution's moves played again while the level ends and right after Next: a second
/// release, a delayed call, a routine left running must complete nothing more.
void CheckMovesAfterTheEnd(const CheckedScene& scene, LevelCheck& check, int levelCount) {
    Session session(scene, check.index, 60);
    std::size_t from = 0;
    std::size_t to = 0;
    if (session.Run(kPrelude) && session.Run("solve\n")) {
        const engine::LevelSolution* level = session.Launch().Scene().SolutionFor(check.path);
        from = session.FailureCount();
        // Again and again until the win panel shows, so that some replay falls late in the
        // level end; then Next at once, as a quick player presses it.
        const double until = session.Launch().World().Time().time + kLevelEndReplaySeconds;
        while (!WinPanelShown() && session.Launch().World().Time().time < until) {
            Replay(session, *level);
            session.Run("frames 1\n");
        }
        if (session.Run("click Next\n")) {
            Replay(session, *level);
            session.Run("wait 4\n");
        }
        to = session.FailureCount();
        const int next = (check.index + 1) % levelCount;
        if (session.Completed() != 1) {
            check.problems.push_back(
                "its moves played again as it ended and after Next completed a level " +
                Times(session.Completed()) + ", not once");
        } else if (session.Stored() != next) {
            check.problems.push_back(
                "its moves played again as it ended and after Next left "
                "the stored level at " +
                std::to_string(session.Stored()) + ", not " + std::to_string(next));
        }
    }
    AddFailures(check.problems,
                "moves after the end: ", WithoutReplayErrors(session.Finish(), from, to));
}

/// The level solved and its hint opened as it ends: the next level must still play through
/// its own controls (a hint card left open would cover them).
void CheckNextAfterHint(const CheckedScene& scene, LevelCheck& check) {
    Session session(scene, check.index, 60);
    if (session.Run(kPrelude) && session.Run("solve\nclick Hint\nwait 3\n") &&
        session.Completed() == 1 && session.Run("click Next\nwait 3\n")) {
        session.Run(kPlay);
        if (session.Completed() != 2) {
            check.problems.push_back(
                "with its hint opened, the next level's solution completed it " +
                Times(session.Completed() - 1) + ", not once");
        }
    }
    AddFailures(check.problems, "after the hint: ", session.Finish());
}

/// One drop test: from a fresh install the solution up to the drop, the piece let go at the
/// place, then the rest of the solution when the drop must solve it.
void CheckDropPlace(const CheckedScene& scene, LevelCheck& check, const SolutionDrop& drop,
                    const std::string& file, const DropPlace& place) {
    Session session(scene, check.index, 60);
    if (session.Run(kPrelude) && session.Run(drop.before, file)) {
        const std::string to = std::to_string(place.to.x) + "," + std::to_string(place.to.y);
        if (session.Run(std::vector<std::string>{"drag " + drop.piece + " " + to}, file) &&
            place.solves) {
            session.Run(drop.after, file);
        }
        session.Run("wait 3\n");
        if (place.solves && session.Completed() != 1) {
            check.problems.push_back("a drop of '" + drop.piece + "' " + place.what +
                                     " completed the level " + Times(session.Completed()) +
                                     ", not once");
        } else if (!place.solves && session.Completed() != 0) {
            check.problems.push_back("a drop of '" + drop.piece + "' " + place.what +
                                     " completed the level");
        }
    }
    AddFailures(check.problems, "drop " + place.what + ": ", session.Finish());
}

/// The pieces' bounds, and each drop of the solution onto an object played with every edge of
/// the piece's picture over the target and once clearly beside it.
void CheckDrops(const CheckedScene& scene, LevelCheck& check) {
    std::vector<SolutionDrop> drops;
    std::string file;
    {
        Session session(scene, check.index, 60);
        if (!session.Launched()) {
            return;
        }
        if (const engine::SceneObject* level = session.Launch().World().Find(check.path)) {
            const std::vector<std::string> bounds = PieceBoundsProblems(*level);
            check.problems.insert(check.problems.end(), bounds.begin(), bounds.end());
        }
        if (const engine::LevelSolution* solution =
                session.Launch().Scene().SolutionFor(check.path)) {
            drops = SolutionDrops(*solution);
            file = solution->file;
        }
        session.Finish();
    }
    for (const SolutionDrop& drop : drops) {
        std::vector<DropPlace> places;
        {
            Session session(scene, check.index, 60);
            if (session.Run(kPrelude) && session.Run(drop.before, file)) {
                places = DropPlaces(session.Launch().World(), drop, check.problems);
            }
            session.Finish();
        }
        for (const DropPlace& place : places) {
            CheckDropPlace(scene, check, drop, file, place);
        }
    }
}

LevelCheck Check(const CheckedScene& scene, int index, int levelCount, std::string path,
                 std::vector<std::string> looks, const ScreenPainter& paint) {
    LevelCheck check{index, std::move(path), false, std::move(looks)};
    if (check.path.empty()) {
        check.problems.push_back("the level list holds no object here");
        return check;
    }
    bool carriesWrongMove = false;
    const bool solved = CheckSolution(scene, check, levelCount, carriesWrongMove, paint);
    if (!carriesWrongMove) {
        check.problems.push_back("the level carries no wrong move");
    } else {
        CheckWrongMove(scene, check, paint);
    }
    if (solved) {
        CheckSlowFrames(scene, check);
        CheckMovesAfterTheEnd(scene, check, levelCount);
        CheckNextAfterHint(scene, check);
        CheckDrops(scene, check);
    }
    CheckStrayTap(scene, check);
    return check;
}

/// Plays the whole list twice in one launch, from a fresh install, as a player would: each
/// level's solution, then Next. Stops at the first level that does not complete once; its check
/// gets a line saying so.
void CheckWholeList(const CheckedScene& scene, std::vector<LevelCheck>& checks) {
    // The checks must cover the whole list in order, because the position in the vector stands for
    // the level being played. With 3 levels the plays run from 0 to 5, and play 4 is level 1 on
    // the second pass.
    const int count = static_cast<int>(checks.size());
    Session session(scene, 0, 60);
    if (!session.Run(kPrelude)) {
        return;
    }
    for (int play = 0; play < 2 * count; ++play) {
        LevelCheck& check = checks[static_cast<std::size_t>(play % count)];
        const std::string pass = play < count ? "on the first pass" : "on the second pass";
        // Failures and completions are both cumulative, so the values before the play are kept to
        // single out what this play added.
        const std::size_t failuresBefore = session.FailureCount();
        const int before = session.Completed();
        const bool ran = session.Run(kPlay);
        std::vector<std::string> problems;
        if (session.Completed() != before + 1) {
            problems.push_back(pass + " through the whole list, the solution completed the level " +
                               Times(session.Completed() - before) +
                               ", not once (the run stops here)");
        }
        AddFailures(problems, pass + ": ", session.FailuresSince(failuresBefore));
        // Next is clicked only after a clean play and not after the very last one, where no level
        // is left to start.
        if (ran && problems.empty() && play + 1 < 2 * count &&
            !session.Run("click Next\nwait 3\n")) {
            problems.push_back(pass + " through the whole list, Next did not start the next level");
        }
        // Later plays build on the progress of this one, so going on would blame other levels for
        // the same failure.
        if (!problems.empty()) {
            // A level that fails on its own already says so.
            if (check.problems.empty()) {
                check.problems.insert(check.problems.end(), problems.begin(), problems.end());
            }
            return;
        }
    }
}

}  // namespace

LevelCheckReport CheckLevels(const std::filesystem::path& file, std::optional<int> only,
                             const std::optional<std::string>& language,
                             const ScreenPainter& paint) {
    const CheckedScene scene{file, language};
    LevelCheckReport report;
    std::vector<std::vector<std::string>> looks;
    const engine::Result<std::vector<std::string>> listed = LevelPaths(scene, looks, paint);
    if (!listed) {
        report.error = listed.error();
        return report;
    }
    const std::vector<std::string>& paths = *listed;
    if (paths.empty()) {
        report.error = "the level manager lists no levels";
        return report;
    }
    const int count = static_cast<int>(paths.size());
    if (only && (*only < 0 || *only >= count)) {
        report.error = "there is no level " + std::to_string(*only + 1) +
                       ": the level manager lists " + std::to_string(count) + " levels";
        return report;
    }
    for (int i = only.value_or(0); i < (only ? *only + 1 : count); ++i) {
        const auto at = static_cast<std::size_t>(i);
        report.levels.push_back(Check(scene, i, count, paths[at], std::move(looks[at]), paint));
    }
    const bool everyLevel = !only && std::none_of(paths.begin(), paths.end(),
                                                  [](const auto& path) { return path.empty(); });
    if (everyLevel) {
        CheckWholeList(scene, report.levels);
    }
    for (LevelCheck& check : report.levels) {
        check.passed = check.problems.empty();
    }
    return report;
}

}  // namespace app
