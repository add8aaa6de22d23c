/*
 * Plays levels for the two answer checkers, ChoiceCorrect and CountObject, mostly through taps on
 * their controls. The helpers assemble a level as JSON in which each control's click is bound to
 * an operation of the object named Checker. A tap makes the checker judge the answer, show a tick
 * or cross on the pressed control through AnimAnswer, and for a right answer have the level
 * completed. The tests read the marks, the log and the completion after its wait. The control
 * positions in the JSON and the world points used for taps must stay in step.
 */
#include <gmock/gmock.h>

#include <string>

#include "bimbop/engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "puzzle_fixture.h"
#include "puzzles/choice_correct.h"
#include "puzzles/count_object.h"
#include "support/param_names.h"

namespace bimbop::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A control at `x`, `y` reference pixels whose click calls `operation` of the level's checker.
std::string Control(const std::string& name, int x, int y, const std::string& component,
                    const std::string& operation, const std::string& argument = "") {
    // The argument key is left out when the text is empty, which suits operations such as
    // AddCount. The pieces are joined without escaping, so names and arguments must not contain
    // quotes or backslashes.
    const std::string call = R"({"target": "../Checker", "component": ")" + component +
                             R"(", "operation": ")" + operation + "\"" +
                             (argument.empty() ? "" : R"(, "argument": ")" + argument + "\"") + "}";
    return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(]}, "components": [{"type": "Image"},
      {"type": "Button", "fields": {"onClick": [)" +
           call + "]}}]}";
}

// Takes the checker's fields as a JSON object. The two choices differ only in the case of one
// letter, so a comparison that ignored case would accept both. The checker itself sits at y 384,
// world point (0, 2), away from both controls.
std::string ChoiceLevel(const std::string& checkerFields) {
    return R"([{"name": "Checker", "transform": {"position": [0, 384]},
      "components": [{"type": "ChoiceCorrect", "fields": )" +
           checkerFields + "}]}, " +
           Control("cat", -384, 0, "ChoiceCorrect", "CheckAnswer", "cat") + ", " +
           Control("Cat", 384, 0, "ChoiceCorrect", "CheckAnswer", "Cat") + "]";
}

// World points of the controls.
constexpr engine::Vector2 kLowerCat{-2, 0};
constexpr engine::Vector2 kUpperCat{2, 0};
// Each point is the control's reference position divided by 192: Plus at (-384, -384) gives (-2,
// -2), and Check at (-192, -768) gives (-1, -4).
constexpr engine::Vector2 kPlus{-2, -2};
constexpr engine::Vector2 kMinus{0, -2};
constexpr engine::Vector2 kClear{2, -2};
constexpr engine::Vector2 kCheck{-1, -4};
constexpr engine::Vector2 kCheckWord{1, -4};

// The checker gets both a total of 7 and an answer word, so one level serves the counter, the
// number check and the word check. All of them work on the one Display text.
std::string CountLevel(const std::string& answer = "Cat") {
    return R"([{"name": "Checker", "components": [{"type": "CountObject",
        "fields": {"totalCount": 7, "answer": ")" +
           answer + R"(", "txtCount": "../Display"}}]},
      {"name": "Display", "transform": {"position": [0, 576]},
       "components": [{"type": "Text", "fields": {"text": "?"}}]}, )" +
           Control("Plus", -384, -384, "CountObject", "AddCount") + ", " +
           Control("Minus", 0, -384, "CountObject", "SubCount") + ", " +
           Control("Clear", 384, -384, "CountObject", "Clear") + ", " +
           Control("Check", -192, -768, "CountObject", "CheckAnswer") + ", " +
           Control("CheckWord", 192, -768, "CountObject", "CheckStringAnswer") + "]";
}

class CheckerTest : public PuzzleTest {
  protected:
    // A click takes both halves, a press and a release at the same point.
    void Tap(engine::Vector2 at) {
        Press(at);
        Release();
    }
    std::string Displayed() { return Get<engine::Text>("Canvas/Level1/Display").GetText(); }
    // Overwrites the text without touching the checker's count, which lets a test make the two
    // disagree.
    void Display(std::string text) {
        Get<engine::Text>("Canvas/Level1/Display").SetText(std::move(text));
    }
    // The mark must be visible as well as in place, since a hidden mark also has a position.
    static void ExpectAt(engine::SceneObject& mark, engine::Vector2 at) {
        EXPECT_TRUE(mark.ActiveSelf()) << mark.Name();
        EXPECT_NEAR(mark.GetTransform().Position().x, at.x, kNear) << mark.Name();
        EXPECT_NEAR(mark.GetTransform().Position().y, at.y, kNear) << mark.Name();
    }
};

TEST_F(CheckerTest, AWrongChoiceLeavesTheCrossThereAndTheRightOneShowsTheTickAndCompletes) {
    Load(ChoiceLevel(R"({"correctAns": "Cat"})"));
    Tap(kLowerCat);
    ExpectAt(CrossMark(), kLowerCat);
    EXPECT_FALSE(TickMark().ActiveSelf()) << "answers compare with letter case";
    EXPECT_THAT(log.Lines(engine::LogLevel::Info), ElementsAre("wrong answer"));

    Tap(kUpperCat);
    ExpectAt(TickMark(), kUpperCat);
    // The cross from the first tap stays up: a right answer does not clear an earlier wrong one.
    ExpectAt(CrossMark(), kLowerCat);
    EXPECT_THAT(log.Lines(engine::LogLevel::Info), ElementsAre("wrong answer", "correct"));
    EXPECT_TRUE(LevelCompletedAfterWait());
}

TEST_F(CheckerTest, AWrongChoiceDoesNotCompleteTheLevel) {
    Load(ChoiceLevel(R"({"correctAns": "Cat"})"));
    Tap(kLowerCat);
    // The second tap shows that a wrong choice does not block the control, as both are logged.
    Tap(kLowerCat);
    EXPECT_FALSE(LevelCompletedAfterWait());
    EXPECT_EQ(CountLines(engine::LogLevel::Info, "wrong answer"), 2);
}

// A checker's JSON fields with the punches the pressed control should then get.
struct ChoiceFlags {
    const char* fields;
    bool rotates;
    bool scales;
};
// GoogleTest calls this to print the parameter, which keeps the cases readable by their JSON.
void PrintTo(const ChoiceFlags& c, std::ostream* out) {
    *out << c.fields;
}

class ChoiceFlagsTest : public CheckerTest, public ::testing::WithParamInterface<ChoiceFlags> {};

TEST_P(ChoiceFlagsTest, TheFlagsChooseWhichPunchesThePressedControlGets) {
    Load(ChoiceLevel(GetParam().fields));
    // A seed whose first draw from -10..9 is not 0, so a rotation shows.
    world.GetRandom().Seed(7);
    // A second generator with the same seed foretells the angle without using up a draw from the
    // world's own. This holds as long as the punch is the first to draw after the seeding.
    engine::Random probe(7);
    ASSERT_NE(probe.Range(-10, 10), 0);

    Tap(kUpperCat);
    bool rotated = false;
    bool scaled = false;
    const engine::Transform& control = Find("Canvas/Level1/Cat").GetTransform();
    // Both punches return to rest, so the loop remembers whether either was seen in some frame.
    for (int frame = 0; frame < 15; ++frame) {
        rotated = rotated || control.LocalEulerAngles().z != 0;
        scaled = scaled || control.LocalScale().x != 1;
        loop.RunFrames(1);
    }
    EXPECT_EQ(rotated, GetParam().rotates);
    EXPECT_EQ(scaled, GetParam().scales);
}

// The first case leaves both flags out and expects both punches, so a missing flag counts as true.
// The other two switch off one punch each and expect the other to remain.
INSTANTIATE_TEST_SUITE_P(
    Flags, ChoiceFlagsTest,
    ::testing::Values(ChoiceFlags{R"({"correctAns": "Cat"})", true, true},
                      ChoiceFlags{R"({"correctAns": "Cat", "_rotate": false})", false, true},
                      ChoiceFlags{R"({"correctAns": "Cat", "_scale": false})", true, false}),
    testing_support::PrintedName());

TEST_F(CheckerTest, TheCounterControlsShowTheCountAndNeverGoBelowZero) {
    Load(CountLevel());
    EXPECT_EQ(Displayed(), "?") << "the scene's text stays until the first counter operation";
    // The count is already 0, so Minus leaves it there, but the operation still replaces the "?"
    // with the number.
    Tap(kMinus);
    EXPECT_EQ(Displayed(), "0");
    EXPECT_EQ(Get<CountObject>("Canvas/Level1/Checker").count, 0);
    Tap(kPlus);
    Tap(kPlus);
    Tap(kPlus);
    EXPECT_EQ(Displayed(), "3");
    // Three presses of Plus and one of Minus leave 2, so Clear below has something to reset.
    Tap(kMinus);
    EXPECT_EQ(Displayed(), "2");
    Tap(kClear);
    EXPECT_EQ(Displayed(), "0");
    EXPECT_EQ(Get<CountObject>("Canvas/Level1/Checker").count, 0);
}

TEST_F(CheckerTest, TheCountCheckLogsTheCounterButJudgesTheDisplayedText) {
    Load(CountLevel());
    Tap(kPlus);
    Tap(kPlus);
    Tap(kPlus);
    // The counter stands at 3 while the text now says 7, the level's total. The check logs
    // "count3" from the counter and still answers "correct" from the text.
    Display("7");
    Tap(kCheck);
    EXPECT_THAT(log.Lines(engine::LogLevel::Info), ElementsAre("count3", "correct"));
    ExpectAt(TickMark(), kCheck);
    // The counting checks punch-scale the pressed control and never rotate it.
    const engine::Transform& check = Find("Canvas/Level1/Check").GetTransform();
    bool scaled = false;
    for (int frame = 0; frame < 15; ++frame) {
        scaled = scaled || check.LocalScale().x != 1;
        EXPECT_EQ(check.LocalEulerAngles().z, 0);
        loop.RunFrames(1);
    }
    EXPECT_TRUE(scaled);
    EXPECT_TRUE(LevelCompletedAfterWait());
}

// NotJudged is for text that cannot be read as a number: neither mark shows, an error is logged
// and the level does not complete.
enum class Verdict { Right, Wrong, NotJudged };

struct DisplayedCase {
    const char* text;
    Verdict verdict;
};
// The text with its white space spelt out, so that it reads in a test name.
void PrintTo(const DisplayedCase& c, std::ostream* out) {
    *out << '"';
    // Only tab and newline are spelt out. Other bytes pass through one at a time and in order, so
    // multi-byte characters come out whole.
    for (const char* p = c.text; *p != '\0'; ++p) {
        *out << (*p == '\t' ? "\\t" : *p == '\n' ? "\\n" : std::string(1, *p));
    }
    *out << '"';
}

class CountCheckTest : public CheckerTest, public ::testing::WithParamInterface<DisplayedCase> {};

TEST_P(CountCheckTest, TheDisplayedTextIsReadAsADecimalInteger) {
    Load(CountLevel());
    Display(GetParam().text);
    Tap(kCheck);
    // No counter control was pressed, so the count is 0 whatever the text says, and it is logged
    // even when the text cannot be read.
    EXPECT_EQ(log.Lines(engine::LogLevel::Info).front(), "count0");
    const Verdict verdict = GetParam().verdict;
    // Each mark is compared with its own verdict, so NotJudged requires both to be hidden.
    EXPECT_EQ(TickMark().ActiveSelf(), verdict == Verdict::Right);
    EXPECT_EQ(CrossMark().ActiveSelf(), verdict == Verdict::Wrong);
    EXPECT_EQ(CountLines(engine::LogLevel::Info, "correct"), verdict == Verdict::Right ? 1 : 0);
    EXPECT_EQ(log.Contains(engine::LogLevel::Error,
                           "CountObject.CheckAnswer on 'Canvas/Level1/Checker': the displayed "
                           "text"),
              verdict == Verdict::NotJudged);
    EXPECT_EQ(LevelCompletedAfterWait(), verdict == Verdict::Right);
}

// White space around the number, leading zeros and one sign directly before the digits are
// accepted, so "\t+07\n" reads as 7. Anything left over, as in "7a", "7 7" or "7.0", makes the
// text unreadable. "-7" and "0" are proper numbers and merely wrong, while 2147483648, one above
// the 32-bit maximum, is refused and not wrapped round.
INSTANTIATE_TEST_SUITE_P(
    Texts, CountCheckTest,
    ::testing::Values(
        DisplayedCase{"7", Verdict::Right}, DisplayedCase{"07", Verdict::Right},
        DisplayedCase{"+7", Verdict::Right}, DisplayedCase{"  7 ", Verdict::Right},
        DisplayedCase{"\t+07\n", Verdict::Right}, DisplayedCase{"8", Verdict::Wrong},
        DisplayedCase{"-7", Verdict::Wrong}, DisplayedCase{"0", Verdict::Wrong},
        DisplayedCase{"", Verdict::NotJudged}, DisplayedCase{"seven", Verdict::NotJudged},
        DisplayedCase{"7a", Verdict::NotJudged}, DisplayedCase{"7 7", Verdict::NotJudged},
        DisplayedCase{"7.0", Verdict::NotJudged}, DisplayedCase{"+-7", Verdict::NotJudged},
        DisplayedCase{"- 7", Verdict::NotJudged}, DisplayedCase{"+", Verdict::NotJudged},
        DisplayedCase{"2147483648", Verdict::NotJudged},
        DisplayedCase{"-2147483649", Verdict::NotJudged}),
    testing_support::PrintedName());

TEST(CountParsing, TheWholeThirtyTwoBitRangeIsRead) {
    EXPECT_EQ(CountObject::ParseDisplayedCount("2147483647"), 2147483647);
    // The lowest value is written as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would not give an int.
    EXPECT_EQ(CountObject::ParseDisplayedCount(" -2147483648"), -2147483647 - 1);
    EXPECT_EQ(CountObject::ParseDisplayedCount("-0"), 0);
}

class WordCheckTest : public CheckerTest, public ::testing::WithParamInterface<DisplayedCase> {};

TEST_P(WordCheckTest, TheTypedWordIsComparedIgnoringLetterCaseAndSurroundingSpace) {
    Load(CountLevel());
    Display(GetParam().text);
    Tap(kCheckWord);
    // Only two outcomes exist here: whatever is not right is wrong, the empty text included, and
    // it gets the cross.
    const bool right = GetParam().verdict == Verdict::Right;
    EXPECT_EQ(TickMark().ActiveSelf(), right);
    EXPECT_EQ(CrossMark().ActiveSelf(), !right);
    // Only a right word is logged; the word check never logs the count.
    if (right) {
        EXPECT_THAT(log.Lines(engine::LogLevel::Info), ElementsAre("correct"));
    } else {
        EXPECT_THAT(log.Lines(engine::LogLevel::Info), IsEmpty());
    }
    EXPECT_EQ(LevelCompletedAfterWait(), right);
}

// Space is trimmed at the ends only, so "C at" stays wrong. The trimming has to know Unicode
// spaces too: one case surrounds the word with a no-break space, an ideographic space and a thin
// space.
INSTANTIATE_TEST_SUITE_P(
    Words, WordCheckTest,
    ::testing::Values(DisplayedCase{"cAT", Verdict::Right}, DisplayedCase{"CAT", Verdict::Right},
                      DisplayedCase{"Cat", Verdict::Right}, DisplayedCase{"Cat ", Verdict::Right},
                      DisplayedCase{" \tcat\n", Verdict::Right},
                      DisplayedCase{"\u00A0Cat\u3000\u2009", Verdict::Right},
                      DisplayedCase{"C at", Verdict::Wrong}, DisplayedCase{" ", Verdict::Wrong},
                      DisplayedCase{"Cats", Verdict::Wrong}, DisplayedCase{"dog", Verdict::Wrong},
                      DisplayedCase{"", Verdict::Wrong}),
    testing_support::PrintedName());

// The level's answer and the player's text vary together here, unlike the cases above, which all
// use "Cat".
struct TypedWordCase {
    const char* answer;
    const char* typed;
    Verdict verdict;
};
void PrintTo(const TypedWordCase& c, std::ostream* out) {
    *out << c.answer << " " << c.typed;
}

class TypedWordCaseTest : public CheckerTest,
                          public ::testing::WithParamInterface<TypedWordCase> {};

TEST_P(TypedWordCaseTest, WordsOfEveryLanguageCompareWithUnicodeCaseFolding) {
    Load(CountLevel(GetParam().answer));
    Display(GetParam().typed);
    Tap(kCheckWord);
    EXPECT_EQ(TickMark().ActiveSelf(), GetParam().verdict == Verdict::Right);
    EXPECT_EQ(LevelCompletedAfterWait(), GetParam().verdict == Verdict::Right);
}

// Case folding may change the length of a word: "ß" folds to "ss", so "Straße" equals "STRASSE".
// Accents are kept, so "ete" does not match "été", and a different letter, as in "кит", is still
// wrong.
INSTANTIATE_TEST_SUITE_P(Languages, TypedWordCaseTest,
                         ::testing::Values(TypedWordCase{"Katze", "KATZE", Verdict::Right},
                                           TypedWordCase{"Straße", "STRASSE", Verdict::Right},
                                           TypedWordCase{"été", "ÉTÉ", Verdict::Right},
                                           TypedWordCase{"кот", "КОТ", Verdict::Right},
                                           TypedWordCase{"ÁRBOL", "árbol", Verdict::Right},
                                           TypedWordCase{"кот", "кит", Verdict::Wrong},
                                           TypedWordCase{"été", "ete", Verdict::Wrong}),
                         testing_support::PrintedName());

// A typed-word level as the shipped ones are built: the field's Enter presses the Check.
std::string TypedWordLevel() {
    // Enter runs the field's onSubmit, which presses the Check button, whose click in turn calls
    // CheckStringAnswer. The checker reads the same Typed text that the field edits, so no copying
    // step lies between them.
    return R"([{"name": "Checker", "components": [{"type": "CountObject",
        "fields": {"answer": "Cat", "txtCount": "../Field/Typed"}}]},
      {"name": "Field", "transform": {"position": [0, 384]}, "components": [{"type": "Image"},
        {"type": "InputField", "fields": {"textComponent": "./Typed", "onSubmit": [
          {"target": "../Check", "component": "Button", "operation": "Press"}]}}],
       "children": [{"name": "Typed", "components": [{"type": "Text"}]}]}, )" +
           Control("Check", 192, -768, "CountObject", "CheckStringAnswer") + "]";
}

TEST_F(CheckerTest, EnterInTheTextFieldPressesTheCheckAndTypingGoesOn) {
    Load(TypedWordLevel());
    engine::Input& input = runtime.GetInput().GetInput();
    // The field at y 384 is at world point (0, 2); tapping it selects it, so that the typed text
    // goes there.
    Tap({0, 2});
    input.TypeText("dog");
    input.PressKey(engine::EditKey::Enter);
    loop.RunFrames(1);
    // The cross belongs on the Check button although the tap was on the field, and the field must
    // still be the selected object afterwards.
    ExpectAt(CrossMark(), kCheckWord);
    ASSERT_NE(engine::EventSystem::Current(world), nullptr);
    EXPECT_EQ(engine::EventSystem::Current(world)->CurrentSelectedGameObject(),
              &Find("Canvas/Level1/Field"));
    // Removes the three letters of "dog"; otherwise the next text would read "dogcat ".
    for (int i = 0; i < 3; ++i) {
        input.PressKey(engine::EditKey::Backspace);
    }
    // Lower case and a trailing space, both of which the word check ignores.
    input.TypeText("cat ");
    input.PressKey(engine::EditKey::Enter);
    loop.RunFrames(1);
    ExpectAt(TickMark(), kCheckWord);
    EXPECT_TRUE(LevelCompletedAfterWait());
}

TEST_F(CheckerTest, WithNoSelectedControlTheFeedbackShowsOnTheChecker) {
    Load(ChoiceLevel(R"({"correctAns": "Cat"})"));
    // Called directly, without a tap, so no control is selected to carry the mark.
    Get<ChoiceCorrect>("Canvas/Level1/Checker").CheckAnswer("Cat");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "ChoiceCorrect on 'Canvas/Level1/Checker': no control is selected"));
    // This is the checker's own position, 384 reference pixels up. The fallback changes only where
    // the tick shows, not the verdict or the completion.
    ExpectAt(TickMark(), {0, 2});
    EXPECT_TRUE(LevelCompletedAfterWait());
}

TEST_F(CheckerTest, WithoutALevelManagerTheTickStillShows) {
    Load(ChoiceLevel(R"({"correctAns": "Cat"})"));
    // The GameManager goes with this object. The frame that follows lets the removal finish before
    // the tap.
    world.Destroy(&Find("Game"));
    loop.RunFrames(1);
    Tap(kUpperCat);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "ChoiceCorrect on 'Canvas/Level1/Checker': no GameManager"));
    ExpectAt(TickMark(), kUpperCat);
}

TEST_F(CheckerTest, WithoutTheFeedbackTheLevelStillCompletes) {
    Load(CountLevel());
    world.Destroy(&Find("Feedback"));
    loop.RunFrames(1);
    // Matches the total of 7, so the answer is right. With the AnimAnswer gone there is no mark to
    // look at, and the logged error and the completed level are what can be checked.
    Display("7");
    Tap(kCheck);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "CountObject on 'Canvas/Level1/Checker': no AnimAnswer"));
    EXPECT_TRUE(LevelCompletedAfterWait());
}

}  // namespace
}  // namespace bimbop::testing
