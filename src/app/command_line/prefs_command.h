#pragma once

#include "app/command_line/cli_forward.h"

namespace app {

/// Adds `prefs list|get|set|set-int|delete --data-dir DIR` to the command line.
void AddPrefsCommand(CLI::App& cli, int& exitCode);

}  // namespace app
