#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Text that is safe to print on a terminal: control characters (C0 but tab and line feed,
/// DEL, and C1 as UTF-8 encodes them) become visible escapes (`\x1b`, `\u009b`), so that text
/// from a server, a stored file or an event name cannot move the cursor, retitle or clear the
/// terminal. Everything else, bytes that are not UTF-8 included, stays as it is.
std::string TerminalSafe(std::string_view text);

}  // namespace engine
