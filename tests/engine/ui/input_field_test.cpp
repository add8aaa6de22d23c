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
    field->SetInteractable(false);
    input().TypeText("7");
    loop.RunFrames(1);
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(changes.empty());
}

TEST_F(InputFieldTest, APressAndTypingInjectedBeforeOneFrameLandInTheFieldPressed) {
    input().Press(0, Screen({0, 0}));
    input().TypeText("42");
    loop.RunFrames(1);
    EXPECT_EQ(field->GetText(), "42");
}

}  // namespace
}  // namespace engine::testing
