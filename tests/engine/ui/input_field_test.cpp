/*
 * Checks how typed text, edit keys and a character limit change an input field and the text it
 * shows. Input sent through the input system waits until the loop runs a frame and needs the field
 * to be focused by a press; the limit test calls the field directly instead. Change and submit
 * listeners record what they hear, so the tests can compare both the final text and the steps
 * towards it.
 */
#include <gmock/gmock.h>

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class InputFieldTest : public UiTest {
  protected:
    InputFieldTest() {
        Image* box = AddImage("answer", {0, 0}, {400, 100});
        field = box->Object().AddComponent<InputField>();
        shown = world.CreateObject("Text", &box->Object())->AddComponent<Text>();
        shown->SetText("scene text");
        field->SetTextComponent(shown);
        field->AddChangeListener([this](const std::string& text) { changes.push_back(text); });
        field->AddSubmitListener([this](const std::string& text) { submits.push_back(text); });
        AddImage("check", {0, -300})->Object().AddComponent<Button>();
    }

    void Tap(Vector2 at) {
        Press(at);
        Release();
    }

    InputField* field = nullptr;
    Text* shown = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> submits;
};

TEST_F(InputFieldTest, TypingGoesToTheFocusedFieldAndEnterSubmits) {
    input().TypeText("lost");
    loop.RunFrames(1);
    EXPECT_EQ(field->GetText(), "") << "typed before the field was focused";
    EXPECT_EQ(shown->GetText(), "scene text");

    Tap({0, 0});
    input().TypeText("Cat");
    input().TypeText("é");
    // Removes the whole é although it is two bytes in UTF-8, leaving "Cat"; the next one takes the
    // t.
    input().PressKey(EditKey::Backspace);
    input().PressKey(EditKey::Backspace);
    input().TypeText("s");
    input().PressKey(EditKey::Enter);
    loop.RunFrames(1);
    EXPECT_EQ(field->GetText(), "Cas");
    EXPECT_EQ(shown->GetText(), "Cas");
    EXPECT_THAT(changes, ElementsAre("Cat", "Caté", "Cat", "Ca", "Cas"));
    EXPECT_THAT(submits, ElementsAre("Cas"));

    Tap({0, -300});  // the check button takes the focus
    input().TypeText("x");
    loop.RunFrames(1);
    EXPECT_EQ(field->GetText(), "Cas");
}

TEST_F(InputFieldTest, BackspaceOnEmptyTextAndTypingIntoALockedFieldChangeNothing) {
    Tap({0, 0});
    input().PressKey(EditKey::Backspace);
    loop.RunFrames(1);
    // Locked only after the tap has focused it, so the typing is refused by the lock and not for
    // want of focus.
    field->SetInteractable(false);
    input().TypeText("7");
    loop.RunFrames(1);
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(changes.empty());
}

TEST_F(InputFieldTest, APressAndTypingInjectedBeforeOneFrameLandInTheFieldPressed) {
    // Queued directly, since the Press helper would run a frame between the press and the typing.
    input().Press(0, Screen({0, 0}));
    input().TypeText("42");
    loop.RunFrames(1);
    EXPECT_EQ(field->GetText(), "42");
}

// 24 code points of two, three and four UTF-8 bytes, typed and pasted past the limit.
TEST_F(InputFieldTest, TheCharacterLimitCountsCodePointsAndKeepsTheTextInsideItsRectangle) {
    shown->SetFontSize(72);
    shown->SetSize({400, 100});
    field->SetTextComponent(shown);
    field->SetCharacterLimit(4);
    // The four characters that fit take 1 + 2 + 3 + 4 = 10 bytes, so a limit counted in bytes
    // would cut the text short; the two z's are dropped.
    field->Type(std::string("a\u00e9\u20ac\U0001F600zz"));
    EXPECT_EQ(field->GetText(), "a\u00e9\u20ac\U0001F600");
    field->Type(std::string("b"));
    EXPECT_EQ(field->GetText(), "a\u00e9\u20ac\U0001F600") << "full: nothing more goes in";
    EXPECT_EQ(changes.size(), 1u);
    field->Type(EditKey::Backspace);
    field->Type(std::string(100000, 'x'));
    EXPECT_EQ(field->GetText(), "a\u00e9\u20acx");
    field->SetText(std::string("0123456789"));
    EXPECT_EQ(field->GetText(), "0123");

    field->SetCharacterLimit(24);
    field->SetText(std::string(24, 'W'));
    // 24 glyphs of 1.2 em must fit in whole lines of 1.2 em inside 400 x 100.
    const float em = 1.2f * static_cast<float>(shown->FontSize());
    EXPECT_LT(shown->FontSize(), 72);
    // Counts whole columns times whole rows. At size 72 an em is 86.4, giving 4 x 1 = 4 places; at
    // 27 it is 32.4, giving 12 x 3 = 36, enough for 24.
    EXPECT_GE(static_cast<int>(400 / em) * static_cast<int>(100 / em), 24);
    field->SetText("ab");
    EXPECT_EQ(shown->FontSize(), 72) << "a short text is shown at the scene's size again";
}

}  // namespace
}  // namespace engine::testing
