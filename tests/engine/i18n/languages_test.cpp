/*
 * Checks how a locale name or the environment is turned into one of the shipped language codes,
 * and that the language list agrees with its lookup. A single locale may give no language at all,
 * while the environment as a whole falls back to "en". The environment is passed in as a lookup
 * function, so these tests never touch the real variables.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <string>

#include "engine/i18n/languages.h"

namespace engine::testing {
namespace {

struct LocaleCase {
    const char* locale;
    // nullopt means that the locale names no shipped language, which is not the same as naming
    // English.
    std::optional<std::string> language;
};

class LocaleNameTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleNameTest, NamesTheShippedLanguageOrNone) {
    EXPECT_EQ(LanguageOfLocale(GetParam().locale), GetParam().language) << GetParam().locale;
}

// Region, encoding and @ modifier do not keep a language from being found: de_AT gives de.
// Portuguese ships only as pt_BR, so pt_PT lands there too.
INSTANTIATE_TEST_SUITE_P(
    Names, LocaleNameTest,
    ::testing::Values(LocaleCase{"de_DE.UTF-8", "de"}, LocaleCase{"de_AT", "de"},
                      LocaleCase{"fr_CA.UTF-8", "fr"}, LocaleCase{"es", "es"},
                      LocaleCase{"pt_BR.UTF-8", "pt_BR"}, LocaleCase{"pt_PT", "pt_BR"},
                      LocaleCase{"it_IT@euro", "it"}, LocaleCase{"ru_RU.KOI8-R", "ru"},
                      LocaleCase{"en_GB.UTF-8", "en"}, LocaleCase{"C", std::nullopt},
                      LocaleCase{"C.UTF-8", std::nullopt}, LocaleCase{"POSIX", std::nullopt},
                      LocaleCase{"nl_NL.UTF-8", std::nullopt}, LocaleCase{"", std::nullopt}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) {
        // Test names must be unique and hold only letters, digits and underscores. The index keeps
        // names apart and gives the empty locale one too; the first case becomes case0de_DE_UTF_8.
        std::string name = "case" + std::to_string(info.index);
        for (const char c : std::string(info.param.locale)) {
            // The cast matters because isalnum is undefined for negative char values.
            name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return name;
    });

struct EnvironmentCase {
    std::map<std::string, std::string> variables;
    const char* language;
};

class EnvironmentTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(EnvironmentTest, TheFirstNonEmptyOfLcAllLcMessagesAndLangDecides) {
    // Held by reference so that the pointers the lambda returns point into the parameter's own map
    // and not into a copy.
    const auto& variables = GetParam().variables;
    const std::string language = LanguageOfEnvironment([&variables](const char* name) {
        const auto found = variables.find(name);
        // As with getenv, nullptr means unset, while a variable set to "" gives an empty string.
        // Both must be passed over.
        return found == variables.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(language, GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(
    Precedence, EnvironmentTest,
    ::testing::Values(
        EnvironmentCase{{}, "en"}, EnvironmentCase{{{"LANG", "de_DE.UTF-8"}}, "de"},
        EnvironmentCase{{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr"},
        EnvironmentCase{
            {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LC_ALL", "ru_RU.UTF-8"}},
            "ru"},
        EnvironmentCase{{{"LANG", "it_IT.UTF-8"}, {"LC_ALL", ""}}, "it"},
        EnvironmentCase{{{"LANG", "it_IT.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}}, "it"},
        // The first set one decides, even when it names no shipped language.
        EnvironmentCase{{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "C"}}, "en"},
        EnvironmentCase{{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "nl_NL.UTF-8"}}, "en"},
        EnvironmentCase{{{"LANG", "pt_PT.UTF-8"}}, "pt_BR"},
        EnvironmentCase{{{"LANG", "C.UTF-8"}}, "en"}));

TEST(Languages, EnglishComesFirstAndEveryCodeIsFoundByItself) {
    ASSERT_FALSE(Languages().empty());
    EXPECT_EQ(Languages().front().code, kSourceLanguage);
    for (const Language& language : Languages()) {
        // Compares addresses, so the lookup must return the entry in the list itself, not a copy.
        EXPECT_EQ(FindLanguage(language.code), &language);
        EXPECT_FALSE(language.nativeName.empty());
    }
    // Lookup takes whole codes only; the loose matching belongs to locale names.
    EXPECT_EQ(FindLanguage("pt"), nullptr);
    EXPECT_EQ(LanguageCodeList(), "en, de, fr, es, pt_BR, it, ru");
}

}  // namespace
}  // namespace engine::testing
