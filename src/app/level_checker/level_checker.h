#pragma once

#include "app/level_checker/level_contrast.h"

#include <filesystem>
#include <optional>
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

/// Plays each level of the scene's level manager from fresh data directories, as a player
/// would (docs/scripting.md, "Level check"): its solution and then the same level again in one
/// launch, its wrong move, its solution at 12 fps, a tap on the level label as it starts, its
/// moves again as it ends and after Next, the next level after its hint, and each drop of its
/// solution with every edge of the piece over the target and once beside it (with its pieces'
/// bounds); then one launch plays the whole list twice. A level passes when every play did what it
/// must, nothing was logged as an error or an exception, and LevelLookProblems finds nothing. Main
/// thread only; logs go to the checks, not to the console. With `only` (a 0-based index) just
/// that level is checked, and the whole-list run, which needs every level, is left out. Every
/// launch plays in `language` (none: the system locale's), with that language's texts, values
/// and solution lines.
/// With `paint`, a text or a control that stands out too little from what is drawn behind it
/// fails its level too (LevelContrastProblems), and so does a tick or cross that covers what the
/// solution or the wrong move revealed (BadgeCoverProblem).
LevelCheckReport CheckLevels(const std::filesystem::path& scene,
                             std::optional<int> only = std::nullopt,
                             const std::optional<std::string>& language = std::nullopt,
                             const ScreenPainter& paint = {});

}  // namespace app
