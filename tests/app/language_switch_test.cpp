/*
 * Plays the game through ScriptRunner, presses the language control and reads the captions back
 * from the scene objects. Settings points each runner of a test at the same data directory, so
 * what one run stores is what the next one starts from. The fixture clears the locale variables
 * before a test and puts them back after it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "app/scripted_play/script.h"
#include "app/scripted_play/script_runner.h"
#include "app/scripted_play/temporary_directory.h"
#include "app/scripted_play/transcript.h"
#include "bimbop/engine/platform/resources.h"
#include "engine/i18n/translations.h"
#include "engine/ui/text.h"
#include "game/game_manager.h"
#include "game/language_choice.h"

namespace app {
namespace {

// The system locale says nothing, so that only the stored choice and --lang decide.
class LanguageSwitchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (const char* value = std::getenv(name)) {
                // Copied into strings, since the pointer from getenv may not outlive the unsetenv
                // below. A variable that was not set is not saved and so stays unset afterwards.
                saved_.emplace_back(name, value);
            }
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }

    // Without a language the stored choice decides; with one the launch behaves as if --lang had
    // been given.
    LaunchSettings Settings(std::optional<std::string> language = std::nullopt) const {
        LaunchSettings settings;
        settings.scene = engine::Resources::AssetsRoot() / "scenes" / "main.json";
        settings.dataDir = dir_.Path();
        settings.start = std::chrono::time_point_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now());
        settings.language = std::move(language);
        return settings;
    }
    // A missing object gives a text that no caption matches, so the comparison fails with a
    // readable message. An object that is found must carry a Text component.
    static std::string Shown(ScriptRunner& runner, std::string_view path) {
        engine::SceneObject* object = runner.Current()->World().Find(path);
        return object == nullptr ? "(no object)" : object->GetComponent<engine::Text>()->GetText();
    }
    // Returns void because ASSERT_TRUE needs it. A failure leaves this function but not the
    // calling test, and prints the transcript collected in `out`.
    static void Run(ScriptRunner& runner, std::string_view script, const std::ostringstream& out) {
        ASSERT_TRUE(runner.Run(ParseScript(script, "language switch").lines)) << out.str();
    }

  private:
    TemporaryDirectory dir_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(LanguageSwitchTest, ThePressedLanguageShowsAtOnceIsStoredAndBeatsNothingButLang) {
    std::ostringstream out;
    Transcript transcript(out);
    {
        // The block ends this runner before the next one opens the same data directory.
        ScriptRunner runner(Settings(), transcript);
        ASSERT_TRUE(runner.Launch());
        // Nothing is stored yet and the locale is silent, so the game starts in English.
        EXPECT_EQ(Shown(runner, "UI/MainPage/Language/Caption"), "English");
        EXPECT_EQ(Shown(runner, "UI/MainPage/Start/Caption"), "Start");
        EXPECT_EQ(Shown(runner, "UI/LevelLabel"), "Level No.1");

        Run(runner, "click UI/MainPage/Language\n", out);
        EXPECT_EQ(Shown(runner, "UI/MainPage/Language/Caption"), "Deutsch");
        EXPECT_EQ(Shown(runner, "UI/MainPage/Start/Caption"), "Starten");
        EXPECT_EQ(Shown(runner, "UI/MainPage/Tagline"), "Erst denken, dann tippen.");
        EXPECT_EQ(Shown(runner, "UI/LevelLabel"), "Level Nr. 1");
        EXPECT_EQ(runner.Current()->Store().GetString(bimbop::LANGUAGE_KEY), "de");

        // The levels were built again; the first still plays through to the win panel.
        Run(runner, "conversion {\"media_source\":\"test\"}\nclick Start\nwait 1\nsolve\nwait 3\n",
            out);
        // The stored level counts from zero: 1 after the first level is solved, which the next
        // launch shows as "Level Nr. 2".
        EXPECT_EQ(runner.Current()->Store().GetInt(bimbop::GameManager::LEVEL_KEY), 1);
        EXPECT_EQ(Shown(runner, "UI/WinPanel/Title"), "Level 1 gelöst!");
    }
    {
        ScriptRunner again(Settings(), transcript);
        ASSERT_TRUE(again.Launch());
        // Read from the stored choice, as this launch was given no language.
        EXPECT_EQ(engine::Translations::Current()->Language(), "de");
        EXPECT_EQ(Shown(again, "UI/MainPage/Start/Caption"), "Starten");
        EXPECT_EQ(Shown(again, "UI/LevelLabel"), "Level Nr. 2");
    }
    {
        // The stored choice is "de" here, so Russian captions can come from the setting alone.
        ScriptRunner forced(Settings("ru"), transcript);
        ASSERT_TRUE(forced.Launch());
        EXPECT_EQ(Shown(forced, "UI/MainPage/Start/Caption"), "Играть");
        EXPECT_EQ(Shown(forced, "UI/MainPage/Language/Caption"), "Русский");
        EXPECT_EQ(forced.Current()->Store().GetString(bimbop::LANGUAGE_KEY), "de")
            << "--lang does not change the stored choice";
    }
}

TEST_F(LanguageSwitchTest, TheSwitchGoesThroughEveryLanguageAndBackToEnglish) {
    std::ostringstream out;
    Transcript transcript(out);
    ScriptRunner runner(Settings(), transcript);
    ASSERT_TRUE(runner.Launch());
    std::vector<std::string> captions;
    // Six presses show the other six languages and the seventh returns to English, which proves
    // the list wraps at its end.
    for (int press = 0; press < 7; ++press) {
        Run(runner, "click UI/MainPage/Language\n", out);
        captions.push_back(Shown(runner, "UI/MainPage/Language/Caption"));
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Deutsch", "Français", "Español", "Português",
                                                  "Italiano", "Русский", "English"}));
    EXPECT_EQ(Shown(runner, "UI/MainPage/Start/Caption"), "Start");
    // English is stored as a choice like the others, not by removing the key.
    EXPECT_EQ(runner.Current()->Store().GetString(bimbop::LANGUAGE_KEY), "en");
}

TEST_F(LanguageSwitchTest, TheBackArrowStepsTheOtherWay) {
    std::ostringstream out;
    Transcript transcript(out);
    ScriptRunner runner(Settings(), transcript);
    ASSERT_TRUE(runner.Launch());
    std::vector<std::string> captions;
    // The first step back from English wraps to the last language, the second goes to Italiano,
    // and the plain control then steps forward to Русский again.
    for (const char* control : {"Language/Back", "Language/Back", "Language"}) {
        Run(runner, "click UI/MainPage/" + std::string(control) + "\n", out);
        captions.push_back(Shown(runner, "UI/MainPage/Language/Caption"));
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Русский", "Italiano", "Русский"}));
    EXPECT_EQ(runner.Current()->Store().GetString(bimbop::LANGUAGE_KEY), "ru");
}

}  // namespace
}  // namespace app
