#pragma once

#include <string>
#include <string_view>

namespace engine {

/// A log line as a console shows it. Log lines may carry colour tags, `<color=#RRGGBB>` (an
/// alpha pair may follow), `<color=NAME>` and `</color>`: on a terminal each opening tag
/// becomes the terminal's colour escape and each closing tag a reset followed by `restore`
/// (the line's own colour, if any); elsewhere the tags are removed. Any other text, a `<`
/// that starts no such tag included, stays as it is.
std::string ConsoleText(std::string_view line, bool terminal, std::string_view restore = {});

}  // namespace engine
