#pragma once

#include <string_view>

namespace engine {

/// The UTF-8 text without the Unicode white space (the White_Space property: tab to carriage
/// return, space, next line, no-break space, ogham space, the typographic spaces, the line and
/// paragraph separators, the narrow no-break, mathematical and ideographic spaces) at its start
/// and end. A phone keyboard's space after an autocompleted word, or a space a centred field
/// hides, goes; the text between stays as it is.
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace engine
