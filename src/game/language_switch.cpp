/*
 * Lets the player change the language while a scene is showing. The two step operations find the
 * neighbouring code through StepLanguage and hand it to ChooseLanguage, which does the whole
 * change: it checks the code, makes it current, stores it, and then refreshes the scene, the level
 * label and this control's caption.
 */
#include "game/language_switch.h"

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/store/stored_settings.h"
#include "engine/core/operations.h"
#include "engine/i18n/languages.h"
#include "engine/i18n/translations.h"
#include "engine/runtime/scene_language.h"
#include "game/game_manager.h"
#include "game/language_choice.h"

namespace bimbop {

void LanguageSwitch::RegisterOperations() {
    engine::OperationRegistry& operations = engine::OperationRegistry::Instance();
    operations.Register("NextLanguage", &LanguageSwitch::NextLanguage);
    operations.Register("PreviousLanguage", &LanguageSwitch::PreviousLanguage);
    operations.Register("ChooseLanguage", &LanguageSwitch::ChooseLanguage);
}

void LanguageSwitch::Awake() {
    ShowCaption();
}

void LanguageSwitch::NextLanguage() {
    StepLanguage(1);
}

void LanguageSwitch::PreviousLanguage() {
    StepLanguage(-1);
}

void LanguageSwitch::StepLanguage(int step) {
    const auto languages = engine::Languages();
    const std::string& current = engine::Translations::Current()->Language();
    const auto count = static_cast<std::ptrdiff_t>(languages.size());
    // Stays 0 when the current code is not in the list, so a step then leads to the first
    // language.
    std::ptrdiff_t chosen = 0;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        if (languages[static_cast<std::size_t>(i)].code == current) {
            // The remainder of a negative number is negative in C++, so `count` is added before a
            // second remainder. With 5 languages, stepping back from index 0 gives -1 % 5 = -1,
            // then (-1 + 5) % 5 = 4, the last one.
            chosen = ((i + step) % count + count) % count;
        }
    }
    ChooseLanguage(std::string(languages[static_cast<std::size_t>(chosen)].code));
}

void LanguageSwitch::ChooseLanguage(const std::string& code) {
    // An unknown code is refused before anything changes, so neither the current language nor the
    // stored one is touched.
    if (engine::FindLanguage(code) == nullptr) {
        engine::Log::Error("LanguageSwitch on '" + Object().Path() + "': '" + code +
                           "' is not a language of the game (" + engine::LanguageCodeList() + ")");
        return;
    }
    // Has to come before the refreshes below, which show whatever language is current.
    UseLanguage(code);
    engine::StoredSettings& store = GetWorld().Store();
    store.SetString(LANGUAGE_KEY, code);
    store.Flush();
    engine::Log::Info("language: " + code);
    // Errors are logged without stopping, so the level label and the caption are still refreshed.
    for (const std::string& error : engine::ShowSceneInCurrentLanguage(GetWorld())) {
        engine::Log::Error("LanguageSwitch on '" + Object().Path() + "': " + error);
    }
    if (GameManager* manager = GameManager::instance.Get()) {
        manager->RefreshLevelLabel();
    }
    ShowCaption();
}

void LanguageSwitch::ShowCaption() {
    engine::Text* text = caption.Get();
    if (text == nullptr) {
        engine::Log::Error("LanguageSwitch on '" + Object().Path() +
                           "': field 'caption' names no text; the language is not shown");
        return;
    }
    // Null when the current language is not in the shipped list; the caption is then emptied.
    const engine::Language* language =
        engine::FindLanguage(engine::Translations::Current()->Language());
    // A language's own name reads the same in every language: it is not translated.
    text->SetText(language == nullptr ? std::string() : std::string(language->nativeName));
}

}  // namespace bimbop
