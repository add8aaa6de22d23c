#pragma once

#include "app/command_line/cli_forward.h"

#include <optional>
#include <string>

namespace app {

/// Adds `--lang CODE` to a command: the language to play in, one of the shipped languages'
/// codes (an unknown code is a usage error listing them), over the stored choice and the
/// system locale. With `orAll`, "all" is accepted too (the level check in every language).
CLI::Option* AddLanguageOption(CLI::App& command, std::optional<std::string>& language,
                               bool orAll = false);

}  // namespace app
