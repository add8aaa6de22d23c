/*
 * Picks the language of a launch and makes it current. StartInChosenLanguage joins the two steps
 * and passes std::getenv as the environment reader, so ChooseLanguage depends only on its
 * arguments and can be run with any environment.
 */
#include "game/language_choice.h"

#include <cstdlib>

#include "bimbop/engine/log/log.h"
#include "engine/i18n/translations.h"

namespace bimbop {

std::string ChooseLanguage(const engine::StoredSettings& store,
                           const std::optional<std::string>& forced,
                           const engine::EnvironmentReader& environment) {
    if (forced) {
        // The forced code is returned as given, without the check that the stored one gets.
        return *forced;
    }
    const std::string stored = store.GetString(LANGUAGE_KEY);
    if (engine::FindLanguage(stored) != nullptr) {
        return stored;
    }
    // An empty value goes on to the system locale without a warning; only a non-empty code that is
    // not shipped is reported.
    if (!stored.empty()) {
        engine::Log::Warning("stored \"" + std::string(LANGUAGE_KEY) + "\" '" + stored +
                             "' is not a language of the game (" + engine::LanguageCodeList() +
                             "); the system locale's is used");
    }
    return engine::LanguageOfEnvironment(environment);
}

void UseLanguage(std::string_view language) {
    if (const engine::Status used = engine::Translations::Current()->Use(language); !used) {
        engine::Log::Warning("language: " + used.error());
    }
}

void StartInChosenLanguage(const engine::StoredSettings& store,
                           const std::optional<std::string>& forced) {
    const std::string language =
        ChooseLanguage(store, forced, [](const char* name) { return std::getenv(name); });
    UseLanguage(language);
    engine::Log::Info("language: " + language);
}

}  // namespace bimbop
