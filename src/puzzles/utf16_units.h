#pragma once

#include <string>
#include <string_view>

namespace bimbop {

/// The 16-bit units of a UTF-8 text, in order: a character outside the basic multilingual
/// plane gives two (a surrogate pair). A surrogate written on its own in three bytes (as
/// AppendUtf16Unit leaves one) gives that unit; any other byte that is not part of a valid
/// sequence gives U+FFFD.
std::u16string Utf16Units(std::string_view utf8);

/// Appends one 16-bit unit to a UTF-8 text. A lone surrogate is written in the three-byte form
/// of its value; a low surrogate that follows such a high surrogate at the end of `text` joins
/// it, so appending the units of a valid text one by one rebuilds exactly that text.
void AppendUtf16Unit(std::string& text, char16_t unit);

}  // namespace bimbop
