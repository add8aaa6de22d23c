#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/command_line/cli_forward.h"

namespace app {

/// Puts the commands `add` registers on a new command line, parses `arguments` (the program's
/// name first) and runs the command they name: its exit code, or 2 when they do not parse.
/// For callers that run a command without building a command line of their own.
int RunCommandLine(const std::function<void(CLI::App& cli, int& exitCode)>& add,
                   const std::vector<std::string>& arguments);

}  // namespace app
