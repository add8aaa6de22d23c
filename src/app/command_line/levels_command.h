#pragma once

#include "app/command_line/cli_forward.h"

namespace app {

/// Adds `levels check [--scene FILE]` to the command line: plays every level's solution and
/// reports each level; exit code 1 when any fails.
void AddLevelsCommand(CLI::App& cli, int& exitCode);

}  // namespace app
