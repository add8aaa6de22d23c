#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

/// The outcome of playing one level's solution and its wrong move.
struct LevelCheck {
    /// The level's 0-based index in the level manager's list.
    int index = 0;
    /// The level object's path, or "" when the list holds no object there.
    std::string path;
    bool passed = false;
    /// Why it failed, one line each: the problem first, then the error lines the game logged.
    std::vector<std::string> problems;
};

/// Every level's check, or the reason no level could be checked.
struct LevelCheckReport {
    std::vector<LevelCheck> levels;
    std::string error;
};

/// Plays each level of the scene's level manager from a fresh data directory: the stored level
/// is set to it, conversion data arrives at once, the start control ("Start") is clicked, and
/// after 3 seconds of waiting the level's own solution is played, then 3 more seconds. A level
/// passes when it completes exactly once, after its solution and not before, the stored level
/// moves on to the next one (the first after the last), and nothing is logged as an error or an
/// exception; when its wrong move, played the same way from another fresh install, runs
/// without a script error and does not complete it; and when LevelLookProblems finds nothing. Main
/// thread only; logs go to the checks, not to the console.
LevelCheckReport CheckLevels(const std::filesystem::path& scene);

}  // namespace app
