/*
 * Checks the order in which the language is chosen: a forced one, then a stored one, then the
 * locale variables, and English when none of them helps. Each case opens a store in its own
 * temporary folder and passes a lookup over a map in place of the real environment, so the
 * machine's own settings cannot change the result.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "bimbop/engine/store/stored_settings.h"
#include "game/language_choice.h"
#include "support/temp_dir.h"

namespace bimbop::testing {
namespace {

struct ChoiceCase {
    const char* name;
    std::optional<std::string> forced;
    std::optional<std::string> stored;
    std::map<std::string, std::string> environment;
    const char* language;
};

class LanguageChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LanguageChoiceTest, LangBeatsTheStoredChoiceWhichBeatsTheSystemLocale) {
    const ChoiceCase& c = GetParam();
    const engine::testing::TempDir dir;
    const auto store = engine::StoredSettings::Open(dir.Path());
    // An unset value leaves the key out of the store altogether.
    if (c.stored) {
        store->SetString(LANGUAGE_KEY, *c.stored);
    }
    const std::string chosen = ChooseLanguage(*store, c.forced, [&c](const char* variable) {
        // Gives null for a variable that is not in the map, as getenv does. The returned pointer
        // refers to the case's own string, which outlives the call.
        const auto found = c.environment.find(variable);
        return found == c.environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(chosen, c.language);
}

INSTANTIATE_TEST_SUITE_P(
    Precedence, LanguageChoiceTest,
    ::testing::Values(
        ChoiceCase{"NothingSaysEnglish", std::nullopt, std::nullopt, {}, "en"},
        ChoiceCase{"TheLocale", std::nullopt, std::nullopt, {{"LANG", "it_IT.UTF-8"}}, "it"},
        ChoiceCase{"StoredOverLocale", std::nullopt, "ru", {{"LC_ALL", "it_IT.UTF-8"}}, "ru"},
        ChoiceCase{"StoredEnglishOverLocale", std::nullopt, "en", {{"LANG", "de_DE"}}, "en"},
        ChoiceCase{"LangOverStored", "fr", "ru", {{"LANG", "it_IT.UTF-8"}}, "fr"},
        ChoiceCase{"AStrayStoredValueFallsBack", std::nullopt, "xx", {{"LANG", "es_ES"}}, "es"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace bimbop::testing
