#include "engine/i18n/white_space.h"

#include <array>

namespace engine {

namespace {

// The White_Space code points above ASCII, in UTF-8; ASCII's are tested directly.
constexpr std::array<std::string_view, 19> kWideSpaces = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

bool IsAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The length of the white space that `text` starts with (or, with `atEnd`, ends with), or 0.
std::size_t SpaceLength(std::string_view text, bool atEnd) {
    if (text.empty()) {
        return 0;
    }
    if (IsAsciiSpace(atEnd ? text.back() : text.front())) {
        return 1;
    }
    for (const std::string_view space : kWideSpaces) {
        if (atEnd ? text.ends_with(space) : text.starts_with(space)) {
            return space.size();
        }
    }
    return 0;
}

}  // namespace

std::string_view TrimWhiteSpace(std::string_view text) {
    while (const std::size_t length = SpaceLength(text, false)) {
        text.remove_prefix(length);
    }
    while (const std::size_t length = SpaceLength(text, true)) {
        text.remove_suffix(length);
    }
    return text;
}

}  // namespace engine
