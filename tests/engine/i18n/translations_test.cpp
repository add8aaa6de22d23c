/*
 * Texts are looked up in compiled catalogues for a chosen language, by the English text itself
 * and, for scene files, by a context as well. What has no translation comes back in English. The
 * fixture sets the locale variables before it builds the translations and puts them back
 * afterwards, so the results do not depend on the machine's settings. The last tests cover filling
 * numbered places in a pattern and the free functions that read the installed translations.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/i18n/translated.h"
#include "engine/i18n/translations.h"

namespace engine::testing {
namespace {

const std::filesystem::path kCatalogues = BIMBOP_TEST_CATALOGUES;

/// Sets an environment variable (or unsets it, for nullopt) for the test and restores it after.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // The old value is copied into a string, because the pointer from getenv may no longer
            // hold after the variable is set.
            old_ = old;
        }
        Set(value);
    }
    // If the variable was not set before, old_ is empty and it is unset again.
    ~ScopedVariable() { Set(old_); }
    // A copy would restore the variable a second time, at a moment of its own.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            // The 1 makes setenv replace a value that is already there.
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // Just the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

// The machine may have no locale but C.UTF-8; the catalogues must not need one.
class TranslationsTest : public ::testing::Test {
  protected:
    // LC_ALL takes precedence over the other two. The three stand before the translations, so they
    // are in place when those are built and are restored after those are gone.
    ScopedVariable all_{"LC_ALL", "C.UTF-8"};
    ScopedVariable messages_{"LC_MESSAGES", std::nullopt};
    ScopedVariable lang_{"LANG", std::nullopt};
    Translations translations;

    void Use(const char* language) {
        const Status used = translations.Use(language, kCatalogues);
        ASSERT_TRUE(used.ok()) << used.error();
    }
};

TEST_F(TranslationsTest, AGermanCatalogueTranslatesWithOnlyTheCLocaleOnTheSystem) {
    Use("de");
    EXPECT_EQ(translations.Language(), "de");
    EXPECT_EQ(translations.Text("Start"), "Los");
}

// The same English sentence has a different German text in each of two scene files. A lookup with
// a third file, or with no context, does not borrow either of them.
TEST_F(TranslationsTest, TheContextTellsTheSceneFilesApart) {
    Use("de");
    EXPECT_EQ(translations.Text("main.json", "Open the door."), "Mach die Tür auf.");
    EXPECT_EQ(translations.Text("levels/level07.json", "Open the door."), "Öffne die Tür.");
    EXPECT_EQ(translations.Text("levels/level08.json", "Open the door."), "Open the door.")
        << "a file with no entry of its own reads as English";
    EXPECT_EQ(translations.Text("Open the door."), "Open the door.")
        << "an entry with a context is not the program's text";
}

// The first text stands for an entry left empty and the second for one that is absent; both give
// back the English.
TEST_F(TranslationsTest, WhatTheCatalogueLacksOrLeavesEmptyReadsAsEnglish) {
    Use("de");
    EXPECT_EQ(translations.Text("Not translated yet"), "Not translated yet");
    EXPECT_EQ(translations.Text("Nowhere in the catalogue"), "Nowhere in the catalogue");
    Use("en");
    EXPECT_EQ(translations.Text("Start"), "Start");
}

// From English, and from a language whose texts were showing: none of them stays.
TEST_F(TranslationsTest, AMissingCatalogueIsReportedAndItsLanguageReadsAsEnglish) {
    for (const char* before : {"en", "de"}) {
        SCOPED_TRACE(before);
        Use(before);
        const Status used = translations.Use("fr", kCatalogues);
        EXPECT_FALSE(used.ok());
        const std::string& error = used.error();
        EXPECT_NE(error.find("no catalogue for language 'fr' at "), std::string::npos) << error;
        EXPECT_NE(error.find("fr/LC_MESSAGES/bimbop.mo"), std::string::npos) << error;
        // The language changes even though its catalogue could not be read, so the German texts
        // are dropped on the second round. An unknown code, in the next test, leaves the language
        // as it was.
        EXPECT_EQ(translations.Language(), "fr");
        EXPECT_EQ(translations.Text("Start"), "Start");
        EXPECT_EQ(translations.Text("main.json", "Open the door."), "Open the door.");
    }
}

TEST_F(TranslationsTest, AnUnknownCodeIsRefusedAndTheLanguageStays) {
    Use("de");
    // A regional code is not shortened to its base language: "de_AT" is refused although "de" is
    // available.
    const Status used = translations.Use("de_AT", kCatalogues);
    EXPECT_FALSE(used.ok());
    EXPECT_EQ(used.error(), "unknown language 'de_AT' (languages: en, de, fr, es, pt_BR, it, ru)");
    EXPECT_EQ(translations.Language(), "de");
    EXPECT_EQ(translations.Text("Start"), "Los");
}

struct PluralCase {
    const char* language;
    long count;
    const char* expected;
};

class PluralTest : public TranslationsTest, public ::testing::WithParamInterface<PluralCase> {};

TEST_P(PluralTest, TheCataloguesPluralFormsPickTheText) {
    Use(GetParam().language);
    // The count picks the form, but the text still contains {1}; the number is put in by the next
    // step. For Russian and 22 this gives "{1} звезды" and then "22 звезды".
    const std::string form = translations.Plural("{1} star", "{1} stars", GetParam().count);
    EXPECT_EQ(Substituted(form, {std::to_string(GetParam().count)}), GetParam().expected);
}

// Russian has three forms: 1, 21, 101 | 2-4, 22-24 | 0, 5-20, 25-30, 111-114.
INSTANTIATE_TEST_SUITE_P(
    Forms, PluralTest,
    ::testing::Values(PluralCase{"ru", 1, "1 звезда"}, PluralCase{"ru", 2, "2 звезды"},
                      PluralCase{"ru", 4, "4 звезды"}, PluralCase{"ru", 5, "5 звёзд"},
                      PluralCase{"ru", 11, "11 звёзд"}, PluralCase{"ru", 12, "12 звёзд"},
                      PluralCase{"ru", 21, "21 звезда"}, PluralCase{"ru", 22, "22 звезды"},
                      PluralCase{"ru", 0, "0 звёзд"}, PluralCase{"ru", 111, "111 звёзд"},
                      PluralCase{"de", 1, "1 Stern"}, PluralCase{"de", 0, "0 Sterne"},
                      PluralCase{"de", 3, "3 Sterne"}, PluralCase{"en", 1, "1 star"},
                      PluralCase{"en", 2, "2 stars"}),
    [](const ::testing::TestParamInfo<PluralCase>& info) {
        // Test names may hold letters, digits and underscores and must differ, so a case is called
        // by its language and count, such as "ru_21".
        return std::string(info.param.language) + "_" + std::to_string(info.param.count);
    });

// Places are numbered from 1 by the order of the values, so a pattern can use them in another
// order: {2} takes "3" and {1} takes "48". A value without a place is ignored.
TEST(Substituted, PutsTheValuesWhereThePatternSays) {
    EXPECT_EQ(Substituted("Level {1} solved!", {"7"}), "Level 7 solved!");
    EXPECT_EQ(Substituted("{2} of {1}", {"48", "3"}), "3 of 48");
    EXPECT_EQ(Substituted("no number", {"1"}), "no number");
}

TEST(TranslatedCalls, FollowTheRunningLaunchsTranslations) {
    const auto installed = std::make_shared<Translations>();
    // Install returns the translations that were in place before, which are put back at the end so
    // that later tests do not read Russian.
    const std::shared_ptr<Translations> before = Translations::Install(installed);
    // The language is chosen after installing, and the free functions follow because they read the
    // same shared object.
    const Status used = installed->Use("ru", kCatalogues);
    ASSERT_TRUE(used.ok()) << used.error();
    EXPECT_EQ(Translated("Start"), "Старт");
    // The count 3 picks the Russian form for 2 to 4, and the place for the number is left unfilled
    // for the caller.
    EXPECT_EQ(TranslatedPlural("{1} star", "{1} stars", 3), "{1} звезды");
    Translations::Install(before);
}

}  // namespace
}  // namespace engine::testing
