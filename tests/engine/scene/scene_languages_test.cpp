/*
 * Loads scenes in several languages and checks which values, texts and errors come out. Scene
 * files carry translations in two ways: ordinary fields have sibling keys such as "label.de",
 * while the text of a Text component goes through the message catalogues. The fixture installs its
 * own Translations for the length of a test, and Speak switches its language before a load or
 * before the running scene is shown again. The tests cover the choice of key, the refusal of wrong
 * keys, and the rebuilding of included levels.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "engine/i18n/translations.h"
#include "engine/runtime/scene_language.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_registration.h"
#include "scene_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

const std::filesystem::path kCatalogues = BIMBOP_TEST_CATALOGUES;

/// Scene loads in a language of the test catalogues (tests/engine/i18n/catalogues).
class SceneLanguageTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        RegisterUiComponents(ComponentRegistry::Instance());
        // Install hands back the translations that were active before, which TearDown needs in
        // order to restore them.
        previous_ = Translations::Install(translations_);
    }
    void TearDown() override {
        // The scene is torn down first, while this test's translations are still installed.
        SceneTest::TearDown();
        Translations::Install(previous_);
    }
    void Speak(const char* language) {
        const Status used = translations_->Use(language, kCatalogues);
        // The check is on the language now in use, and the status only supplies the message. An
        // ASSERT in a helper leaves just the helper, so the test itself goes on after a failure
        // here.
        ASSERT_EQ(translations_->Language(), language) << used.error();
    }
    std::string Shown(std::string_view path) { return ComponentAt<Text>(path)->GetText(); }

  private:
    std::shared_ptr<Translations> translations_ = std::make_shared<Translations>();
    std::shared_ptr<Translations> previous_;
};

// Each field leaves out some languages on purpose. "label" has German and French but no Russian,
// "count" has a Russian value and no English one, and the two EnglishOnly and RussianOnly objects
// differ in which language flips their active flag.
constexpr const char* kSiblingScene = R"({"objects": [
    {"name": "Manager", "components": [{"type": "SceneTarget"}]},
    {"name": "Probe", "components": [{"type": "SceneProbe", "fields": {
        "label": "cat", "label.de": "Katze", "label.fr": "chat",
        "count.ru": 3,
        "onClick": [{"target": "Manager", "component": "SceneTarget", "operation": "Say",
                     "argument": "hi", "argument.de": "hallo"}]}}]},
    {"name": "EnglishOnly", "active.de": false},
    {"name": "RussianOnly", "active": false, "active.ru": true}]})";

// What the scene above must give in one language. A count of 0 stands for a field left unset, as
// "count" has no key without a suffix.
struct SiblingCase {
    const char* language;
    const char* label;
    int count;
    const char* said;
    bool englishOnlyActive;
    bool russianOnlyActive;
};

class SiblingKeyTest : public SceneLanguageTest,
                       public ::testing::WithParamInterface<SiblingCase> {};

// Keys are chosen one by one, not per object. In Russian the probe takes its count of 3 from
// "count.ru" but its label "cat" from the plain key, and in French "label.fr" gives "chat" while
// the argument stays "hi".
TEST_P(SiblingKeyTest, TheCurrentLanguagesKeyWinsElseTheEnglishOne) {
    const SiblingCase& c = GetParam();
    Speak(c.language);
    LoadOk(kSiblingScene);
    const auto* probe = ComponentAt<SceneProbe>("Probe");
    EXPECT_EQ(probe->label, c.label);
    EXPECT_EQ(probe->count, c.count);
    ASSERT_EQ(probe->onClick.size(), 1u);
    // Invoking the binding shows which argument was stored in it: "Say hallo" in German and "Say
    // hi" in the other three languages.
    probe->onClick[0].Invoke();
    EXPECT_THAT(ComponentAt<SceneTarget>("Manager")->calls, ElementsAre(c.said));
    EXPECT_EQ(world.Find("EnglishOnly")->ActiveSelf(), c.englishOnlyActive);
    EXPECT_EQ(world.Find("RussianOnly")->ActiveSelf(), c.russianOnlyActive);
}

INSTANTIATE_TEST_SUITE_P(Languages, SiblingKeyTest,
                         ::testing::Values(SiblingCase{"en", "cat", 0, "Say hi", true, false},
                                           SiblingCase{"de", "Katze", 0, "Say hallo", false, false},
                                           SiblingCase{"fr", "chat", 0, "Say hi", true, false},
                                           SiblingCase{"ru", "cat", 3, "Say hi", true, true}),
                         [](const ::testing::TestParamInfo<SiblingCase>& info) {
                             // The language becomes part of the test's name, where GoogleTest
                             // accepts only letters, digits and underscores.
                             return std::string(info.param.language);
                         });

TEST_F(SceneLanguageTest, ALevelCarriesItsSolutionAndWrongMoveInEachLanguage) {
    Write("levels/level01.json", R"({"name": "Level01",
        "solution": ["type Field cat"], "solution.de": ["type Field Katze"],
        "wrongMove": ["type Field dog"], "wrongMove.ru": ["type Field пёс"]})");
    const auto scene = Write("main.json", R"({"objects": [{"include": "levels/level01.json"}]})");
    // German has its own solution but no wrong move, and Russian the reverse, so each of them
    // takes one list from its own key and the other from the English one.
    for (const auto& [language, solution, wrongMove] :
         {std::tuple{"en", "type Field cat", "type Field dog"},
          std::tuple{"de", "type Field Katze", "type Field dog"},
          std::tuple{"ru", "type Field cat", "type Field пёс"}}) {
        Speak(language);
        world.LoadScene([&](World& w) {
            const SceneLoadResult result = SceneLoader::Load(w, scene);
            ASSERT_TRUE(result.ok) << result.error;
            // The one solution comes from the included level, as main.json has none of its own.
            ASSERT_EQ(result.solutions.size(), 1u);
            EXPECT_THAT(result.solutions[0].lines, ElementsAre(solution)) << language;
            EXPECT_THAT(result.solutions[0].wrongMove, ElementsAre(wrongMove)) << language;
        });
    }
}

// One broken scene object and the full error it must cause. The name is used as the test's name,
// so it has to be unique and free of spaces.
struct KeyErrorCase {
    const char* name;
    const char* object;
    const char* error;
};

class SiblingKeyErrorTest : public SceneLanguageTest,
                            public ::testing::WithParamInterface<KeyErrorCase> {};

TEST_P(SiblingKeyErrorTest, NamesTheFileTheObjectAndTheKey) {
    // The object text is wrapped into a scene with that single object, so a case needs to spell
    // out only the part that is wrong.
    const std::string text = std::string(R"({"objects": [)") + GetParam().object + "]}";
    // The third argument stands in for a file name and appears at the start of the error. No
    // language is chosen before this load, so a bad key is reported without its language being in
    // use.
    const SceneLoadResult result = SceneLoader::LoadFromString(world, text, "levels/x.json");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, GetParam().error);
}

// Language codes must match exactly: "pt" is refused although pt_BR is known, and "ru_RU" although
// ru is. "en" has an error of its own, because the plain key already holds the English value. Keys
// that take no translation, such as "name", are reported as unknown members, suffix and all.
INSTANTIATE_TEST_SUITE_P(
    Errors, SiblingKeyErrorTest,
    ::testing::Values(
        KeyErrorCase{"TextTakesNone",
                     R"({"name": "Q", "components": [{"type": "Text",
                        "fields": {"text": "Open the door.", "text.de": "Tür auf"}}]})",
                     "levels/x.json: object 'Q': component 'Text': field 'text.de': 'text' takes "
                     "no language key; it is translated through the catalogues (assets/locale)"},
        KeyErrorCase{"UnknownLanguage",
                     R"({"name": "P", "components": [{"type": "SceneProbe",
                        "fields": {"label": "cat", "label.dee": "Katze"}}]})",
                     "levels/x.json: object 'P': component 'SceneProbe': member 'label.dee': "
                     "unknown language 'dee' (languages: de, fr, es, pt_BR, it, ru)"},
        KeyErrorCase{"EnglishSuffix",
                     R"({"name": "P", "components": [{"type": "SceneProbe",
                        "fields": {"label.en": "cat"}}]})",
                     "levels/x.json: object 'P': component 'SceneProbe': member 'label.en': the "
                     "English value is the key without a language suffix"},
        KeyErrorCase{"InABinding",
                     R"({"name": "P", "components": [{"type": "SceneProbe", "fields": {
                        "onClick": [{"target": "P", "component": "SceneProbe",
                                     "operation": "Ping", "argument.pt": "oi"}]}}]})",
                     "levels/x.json: object 'P': component 'SceneProbe': member 'onClick': item "
                     "0: member 'argument.pt': unknown language 'pt' (languages: de, fr, es, "
                     "pt_BR, it, ru)"},
        KeyErrorCase{"ActiveTypo", R"({"name": "P", "active.ru_RU": false})",
                     "levels/x.json: object 'P': member 'active.ru_RU': unknown language "
                     "'ru_RU' (languages: de, fr, es, pt_BR, it, ru)"},
        KeyErrorCase{"NotOnTheName", R"({"name": "P", "name.de": "Q"})",
                     "levels/x.json: object 'P': unknown member 'name.de'"},
        KeyErrorCase{"SolutionOnlyInLevelFiles", R"({"name": "P", "solution.de": []})",
                     "levels/x.json: object 'P': unknown member 'solution.de'"}),
    [](const ::testing::TestParamInfo<KeyErrorCase>& info) { return info.param.name; });

// The same English sentence stands in main.json and in the level file, and the catalogue has a
// different German sentence for each. Getting both right shows that the file's path is part of the
// lookup, and the rebuild must use the level's path again.
TEST_F(SceneLanguageTest, TextsAreTranslatedUnderTheirOwnFilesPathAlsoWhenALevelIsRebuilt) {
    Write("levels/level07.json", R"({"name": "Level07", "components": [{"type": "Text",
        "fields": {"text": "Open the door."}}]})");
    const auto scene = Write("main.json", R"({"objects": [
        {"name": "Door", "components": [{"type": "Text", "fields": {"text": "Open the door."}}]},
        {"name": "Start", "components": [{"type": "Text", "fields": {"text": "Start"}}]},
        {"include": "levels/level07.json"}]})");
    Speak("de");
    world.LoadScene([&](World& w) {
        const SceneLoadResult result = SceneLoader::Load(w, scene);
        ASSERT_TRUE(result.ok) << result.error;
    });
    EXPECT_EQ(Shown("Door"), "Mach die Tür auf.");
    EXPECT_EQ(Shown("Level07"), "Öffne die Tür.");
    // No translation under main.json's context means the text is shown as written.
    EXPECT_EQ(Shown("Start"), "Start") << "a scene text is looked up with its file's context";

    world.Find("Level07")->SetActive(true);
    const SceneRebuildResult rebuilt = SceneLoader::Refresh(world, *world.Find("Level07"));
    ASSERT_EQ(rebuilt.error, "");
    ASSERT_NE(rebuilt.object.Get(), nullptr);
    // The text is read from the object that Refresh returns, since a rebuild may replace the one
    // found before.
    EXPECT_EQ(rebuilt.object->GetComponent<Text>()->GetText(), "Öffne die Tür.");
}

// Door and Label start with the same translatable text, so the only difference between them is the
// SetText call on Label. The level is inactive and has a child whose active flag depends on the
// language, which a mere change of texts could not bring up to date.
TEST_F(SceneLanguageTest, ChangingTheLanguageShowsTheSceneInItButLeavesTextsCodeSet) {
    Write("levels/level07.json", R"({"name": "Level07", "active": false,
        "children": [{"name": "Only", "active": false, "active.de": true}],
        "components": [{"type": "Text", "fields": {"text": "Open the door."}}]})");
    const auto scene = Write("main.json", R"({"objects": [
        {"name": "Door", "components": [{"type": "Text", "fields": {"text": "Open the door."}}]},
        {"name": "Label", "components": [{"type": "Text", "fields": {"text": "Open the door."}}]},
        {"include": "levels/level07.json"}]})");
    world.LoadScene([&](World& w) { ASSERT_TRUE(SceneLoader::Load(w, scene).ok); });
    ComponentAt<Text>("Label")->SetText("set by code");
    // No language has been chosen yet, so the plain "active" key counts and the child is off.
    EXPECT_FALSE(world.Find("Level07/Only")->ActiveSelf());

    Speak("de");
    EXPECT_THAT(ShowSceneInCurrentLanguage(world), ::testing::IsEmpty());
    loop.RunFrames(1);
    EXPECT_EQ(Shown("Door"), "Mach die Tür auf.");
    EXPECT_EQ(Shown("Level07"), "Öffne die Tür.");
    // The child is looked up again by its path, because the rebuild may have replaced the earlier
    // object.
    EXPECT_TRUE(world.Find("Level07/Only")->ActiveSelf()) << "the level is built again in German";
    EXPECT_FALSE(world.Find("Level07")->ActiveSelf()) << "and stays as inactive as it was";
    EXPECT_EQ(Shown("Label"), "set by code");

    Speak("en");
    ShowSceneInCurrentLanguage(world);
    loop.RunFrames(1);
    // Going back to English needs the sentence as the scene file has it, so showing the German one
    // must not have overwritten the source.
    EXPECT_EQ(Shown("Door"), "Open the door.");
    EXPECT_EQ(Shown("Level07"), "Open the door.");
}

}  // namespace
}  // namespace engine::testing
