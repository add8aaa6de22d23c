#pragma once

#include "app/command_line/cli_forward.h"

namespace app::desktop {

/// Makes `bimbop` without a subcommand play in a window:
/// `[--data-dir DIR | --fresh | --level N [--watch]] [--window WxH] [--scene FILE]
/// [--frame-stats] [--ads on|off|fail]`.
void AddPlayOptions(CLI::App& cli, int& exitCode);

/// Adds `shot [--level N | --title] --frames K [--window WxH] [--scene FILE] [--lang CODE]
/// FILE`: a PNG of a level, or of the title page, rendered without a display.
void AddShotCommand(CLI::App& cli, int& exitCode);

}  // namespace app::desktop
