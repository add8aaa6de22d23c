#pragma once

#include <ostream>
#include <string_view>

#include "app/scripted_play/headless_launch.h"
#include "app/scripted_play/script_runner.h"

namespace app {

/// Plays script text headless with the settings and writes the transcript to `out`; every
/// engine-log line goes to the transcript (and not to the console) meanwhile. Returns 0 when the
/// script ran to its end, 1 after an error line (a script that does not parse, a launch that
/// fails, a command that fails). `source` names the script in messages. `prepare`, when set,
/// is given the runner before the game launches (a screenshot backend, tests). `errors`, when
/// set, gets the text of each error line as well.
int PlayScript(std::string_view script, std::string_view source, const LaunchSettings& settings,
               std::ostream& out, const std::function<void(ScriptRunner&)>& prepare = nullptr,
               std::ostream* errors = nullptr);

}  // namespace app
