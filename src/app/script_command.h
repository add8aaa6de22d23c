#pragma once

#include <CLI/CLI.hpp>

namespace app {

/// Adds `script FILE [--data-dir DIR] [--scene FILE] [--fps N] [--now UTC-INSTANT]
/// [--idfa auto|manual] [--out FILE]` to the command line: headless play of a script.
void AddScriptCommand(CLI::App& cli, int& exitCode);

}  // namespace app
