#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// A language the game ships: its code (a catalogue folder under assets/locale, the suffix of
/// sibling keys in scene files) and its name as its speakers write it.
struct Language {
    std::string_view code;
    std::string_view nativeName;
};

/// The code of the language the scenes and the program are written in.
inline constexpr std::string_view kSourceLanguage = "en";

/// Every shipped language, English first, then in the order the title page offers them.
std::span<const Language> Languages();

/// The shipped language with this code, or nullptr.
const Language* FindLanguage(std::string_view code);

/// The codes of the shipped languages joined by ", " ("en, de, …"), for messages.
std::string LanguageCodeList();

/// The shipped language a POSIX locale name asks for: "de_DE.UTF-8" -> "de", "pt_BR.UTF-8" ->
/// "pt_BR", "pt_PT" -> "pt_BR" (the only Portuguese shipped); "C", "POSIX", an empty name and
/// languages not shipped give nullopt.
std::optional<std::string> LanguageOfLocale(std::string_view locale);

/// Reads an environment variable; an unset one reads as nullptr.
using EnvironmentReader = std::function<const char*(const char*)>;

/// The language the system locale asks for: the first non-empty of LC_ALL, LC_MESSAGES and
/// LANG decides, as the C library does for messages; English when that names no shipped
/// language or none is set.
std::string LanguageOfEnvironment(const EnvironmentReader& read);

}  // namespace engine
