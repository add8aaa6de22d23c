#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bimbop/engine/store/stored_settings.h"
#include "engine/i18n/languages.h"

namespace bimbop {

/// The stored settings key of the language the player picked on the title page (a code of
/// engine::Languages()).
inline constexpr std::string_view LANGUAGE_KEY = "language";

/// The language a launch plays in: `forced` (the command line's --lang) when given, else the
/// player's stored choice when it names a shipped language, else the system locale's
/// (engine::LanguageOfEnvironment).
std::string ChooseLanguage(const engine::StoredSettings& store,
                           const std::optional<std::string>& forced,
                           const engine::EnvironmentReader& environment);

/// Makes `language` current for the running launch; a missing catalogue is logged as a
/// warning (its texts then read as English).
void UseLanguage(std::string_view language);

/// Chooses the launch's language from the process environment and makes it current; call
/// before the scene loads.
void StartInChosenLanguage(const engine::StoredSettings& store,
                           const std::optional<std::string>& forced);

}  // namespace bimbop
