/*
 * Looks languages up in one constant table and maps POSIX locale names onto its codes.
 * LanguageOfEnvironment passes a variable's value to LanguageOfLocale and falls back to
 * kSourceLanguage when that finds nothing. The spans and pointers handed out refer to the static
 * table, so they stay valid.
 */
#include "engine/i18n/languages.h"

#include <array>

namespace engine {

namespace {

constexpr std::array kLanguages{
    Language{"en", "English"}, Language{"de", "Deutsch"},      Language{"fr", "Français"},
    Language{"es", "Español"}, Language{"pt_BR", "Português"}, Language{"it", "Italiano"},
    Language{"ru", "Русский"},
};

}  // namespace

std::span<const Language> Languages() {
    return kLanguages;
}

const Language* FindLanguage(std::string_view code) {
    for (const Language& language : kLanguages) {
        if (language.code == code) {
            return &language;
        }
    }
    return nullptr;
}

std::string LanguageCodeList() {
    std::string list;
    for (const Language& language : kLanguages) {
        if (!list.empty()) {
            list += ", ";
        }
        list += language.code;
    }
    return list;
}

std::optional<std::string> LanguageOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; "C" and "POSIX" name no language.
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    const std::string_view language = name.substr(0, name.find('_'));
    // The table has no plain "pt", so it is answered before the lookup: "pt_PT.UTF-8" is cut to
    // "pt_PT", then to "pt".
    if (language == "pt") {
        return "pt_BR";
    }
    const Language* shipped = FindLanguage(language);
    if (shipped == nullptr) {
        return std::nullopt;
    }
    return std::string(shipped->code);
}

std::string LanguageOfEnvironment(const EnvironmentReader& read) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = read(variable);
        // The first non-empty value ends the search even without a match: LC_ALL=C gives English
        // though LANG asks for German.
        if (value != nullptr && *value != '\0') {
            return LanguageOfLocale(value).value_or(std::string(kSourceLanguage));
        }
    }
    return std::string(kSourceLanguage);
}

}  // namespace engine
