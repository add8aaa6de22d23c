#pragma once

#include "app/command_line/cli_forward.h"

#include "app/level_checker/level_contrast.h"

namespace app {

/// Adds `levels check [--scene FILE]` to the command line: plays every level's solution and
/// reports each level; exit code 1 when any fails.
/// `paint` draws a frame for the contrast of texts (see CheckLevels).
void AddLevelsCommand(CLI::App& cli, int& exitCode, ScreenPainter paint);

}  // namespace app
