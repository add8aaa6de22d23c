#pragma once

#include <filesystem>
#include <functional>
#include "app/command_line/cli_forward.h"

namespace app {

/// Adds `analytics [--data-dir DIR] [--json] [--html FILE]` (the outbox of the outside-service
/// clients as a table, as JSON or as a one-page HTML report with the playtest charts),
/// `analytics report DIR... [--html FILE] [--json]` (the charts over several data directories,
/// one player each) and `analytics flush [--data-dir DIR]` (uploads now and reports) to the
/// command line. `defaultDataDir` gives the directory
/// when none is named; it may throw std::runtime_error.
void AddAnalyticsCommand(CLI::App& cli, int& exitCode,
                         std::function<std::filesystem::path()> defaultDataDir);

}  // namespace app
