#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The program's texts for players go through these calls, whose names scripts/update-translations
// gives xgettext as keywords: a text added in code reaches the catalogues by being written as a
// string literal in one of them. Log lines, stored values and analytics values never do.

/// The text in the current language.
std::string Translated(std::string_view english);
/// The text in the current language, told apart from the same English by `context`.
std::string TranslatedInContext(std::string_view context, std::string_view english);
/// The current language's plural form for `count`.
std::string TranslatedPlural(std::string_view one, std::string_view many, long count);

/// `pattern` with "{1}", "{2}", … replaced by the values in order (Boost.Locale's format; "{{"
/// writes a brace), so that a translation may
/// move a number within its sentence ("Level {1} solved!").
std::string Substituted(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace engine
