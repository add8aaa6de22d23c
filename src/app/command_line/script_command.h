#pragma once

#include "app/command_line/cli_forward.h"

#include "app/scripted_play/script_runner.h"

namespace app {

/// Adds `script FILE [--data-dir DIR] [--scene FILE] [--fps N] [--now UTC-INSTANT]
/// [--idfa auto|manual] [--services recording|real] [--ads on|off|fail] [--out FILE]` to the
/// command line: headless play of a script.
/// `screenshotter`, when set, writes the images of the script's `screenshot` command.
void AddScriptCommand(CLI::App& cli, int& exitCode,
                      ScriptRunner::Screenshotter screenshotter = nullptr);

}  // namespace app
