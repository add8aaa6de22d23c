/*
 * Steps a hand-built scene frame by frame and checks when small presentation components change
 * what is on screen: scaling, typed text, tips, timed hiding, button squeezes and frozen effects.
 * The loop runs 60 frames a second, so delays are checked as exact frame counts, one frame before
 * the change and on it. Components that read their fields on activation are added to an inactive
 * object, set up, and then activated. The UTF-16 tests cover the conversion whose units set the
 * pace of the typed text, without needing a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bimbop/engine/log/log.h"
#include "engine/input/screen_guard.h"
#include "engine/particles/particle_emitter.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "puzzles/button_press_scale.h"
#include "puzzles/canvas_setter.h"
#include "puzzles/de_active_game.h"
#include "puzzles/delayed_tip.h"
#include "puzzles/test_particles.h"
#include "puzzles/text_writter.h"
#include "puzzles/utf16_units.h"
#include "scene_helpers_fixture.h"

namespace bimbop::testing {
namespace {

using engine::testing::ScreenGuard;

class PresentationHelpersTest : public SceneHelpersTest {
  protected:
    /// A TextWritter on a label that the scene filled with `text`; it starts typing in the
    /// next frame.
    TextWritter* Writer(const std::string& text) {
        // The label must hold its text before the next frame runs, because the writer takes its
        // message from there when it starts.
        engine::SceneObject* label = Create("Label");
        label->AddComponent<engine::Text>()->SetText(text);
        return label->AddComponent<TextWritter>();
    }
    /// The label's text after each of `frames` frames.
    std::vector<std::string> Typed(const TextWritter& writer, int frames) {
        // Entry i is the text after frame i + 1, so seen[12] is what frame 13 left on the label.
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            loop.RunFrames(1);
            seen.push_back(writer.Object().GetComponent<engine::Text>()->GetText());
        }
        return seen;
    }
};

struct ScreenCase {
    int width;
    int height;
    bool matchesWidth;
};

TEST_F(PresentationHelpersTest, CanvasSetterMatchesTheWidthOnlyAboveARoundedRatioOf190) {
    // The ratio is height over width, rounded to two decimals and compared strictly, so exactly
    // 1.90 still counts as not tall.
    const ScreenCase screens[] = {
        {1080, 1920, false},  // 1.78
        {1000, 1900, false},  // 1.90
        {1080, 2057, false},  // 1.9046 rounds to 1.90
        {1080, 2058, true},   // 1.9056 rounds to 1.91
        {1080, 2160, true},   // 2.00
        {720, 1520, true},    // 2.11
    };
    for (const ScreenCase& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        // Has to come before CanvasSetter is added: the result is checked at once, with no frame
        // in between.
        ScreenGuard guard(screen.width, screen.height);
        engine::SceneObject* canvas = Create("Canvas");
        auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
        // A starting value the setter does not write itself. On a tall screen it becomes 0, and
        // 0.5 afterwards means the scaler was left alone.
        scaler->SetMatchWidthOrHeight(0.5f);
        canvas->AddComponent<CanvasSetter>();
        EXPECT_EQ(scaler->MatchWidthOrHeight(), screen.matchesWidth ? 0.0f : 0.5f);
        EXPECT_EQ(IsTallScreen(screen.width, screen.height), screen.matchesWidth);
        // Clears the way for the next screen, which creates a canvas of the same name.
        world.Destroy(canvas);
    }
}

TEST_F(PresentationHelpersTest, CanvasSetterWithoutAScalerNamesItsObject) {
    // A ratio of 2.00, where the setter would have to change the scaler.
    ScreenGuard guard(1080, 2160);
    engine::LogCapture log;
    Create("Canvas")->AddComponent<CanvasSetter>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CanvasSetter on 'Canvas'"));
}

TEST_F(PresentationHelpersTest, TextWritterTypesOneCharacterAtOnceThenOneEveryLetterPause) {
    TextWritter* writer = Writer("abc");
    EXPECT_EQ(writer->letterPause, 0.2f);
    const std::vector<std::string> seen = Typed(*writer, 36);
    // Frame 1 starts the routine, whose first step types at once; 0.2 s is 12 frames.
    EXPECT_EQ(writer->message, "abc");
    EXPECT_EQ(seen[0], "a");
    EXPECT_EQ(seen[11], "a");
    EXPECT_EQ(seen[12], "ab");
    EXPECT_EQ(seen[23], "ab");
    EXPECT_EQ(seen[24], "abc");
    // The third letter came in frame 25 and its pause lasts 12 more frames, so the routine ends in
    // frame 37, one after those run so far.
    EXPECT_EQ(world.Routines().RunningOn(*writer), 1u) << "waits out the last pause";
    loop.RunFrames(1);
    EXPECT_EQ(world.Routines().RunningOn(*writer), 0u) << "ends 0.6 s after it started";
    EXPECT_EQ(writer->textComp->GetText(), "abc");
}

TEST_F(PresentationHelpersTest, TextWritterStopsTypingWhenItsLabelTextIsDestroyed) {
    engine::LogCapture log;
    TextWritter* writer = Writer("abcdef");
    loop.RunFrames(13);
    ASSERT_EQ(writer->Object().GetComponent<engine::Text>()->GetText(), "ab");
    // Destroys the text component alone. The object and the writer on it live on, so the routine
    // has to notice the loss by itself.
    world.Destroy(writer->Object().GetComponent<engine::Text>());
    // Six letters would finish in frame 1 + 6 x 12 = 73, which is 13 + 60, so an attempt to write
    // to the lost label would have come up by then.
    loop.RunFrames(60);
    EXPECT_EQ(writer->Object().GetComponent<engine::Text>(), nullptr);
    EXPECT_FALSE(writer->textComp);
    EXPECT_EQ(world.Routines().RunningOn(*writer), 0u);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
    // A routine that dereferences the emptied handle ends by an exception, logged at this level.
    EXPECT_TRUE(log.Lines(engine::LogLevel::Exception).empty());
}

TEST_F(PresentationHelpersTest, TextWritterTypesACharacterBeyondTheBasicPlaneInTwoSteps) {
    const std::string grin = "\xF0\x9F\x98\x80";  // U+1F600, two 16-bit units
    TextWritter* writer = Writer("a" + grin + "b");
    // Four units start in frames 1, 13, 25 and 37, and the last pause ends in frame 49.
    const std::vector<std::string> seen = Typed(*writer, 49);
    EXPECT_EQ(seen[0], "a");
    // Half a pair: the high surrogate alone, in its three-byte form.
    EXPECT_EQ(seen[12], "a\xED\xA0\xBD");
    // The low surrogate joins the high one already on the label, and the three bytes give way to
    // the proper four-byte form.
    EXPECT_EQ(seen[24], "a" + grin);
    EXPECT_EQ(seen[36], "a" + grin + "b");
    EXPECT_EQ(world.Routines().RunningOn(*writer), 0u) << "four units, four pauses";
}

TEST_F(PresentationHelpersTest, TextWritterWithAnEmptyMessageEndsAtOnce) {
    // With no letter to type there is no pause either, so the routine starts and ends within the
    // first frame.
    TextWritter* writer = Writer("");
    loop.RunFrames(1);
    EXPECT_EQ(world.Routines().RunningOn(*writer), 0u);
    EXPECT_EQ(writer->textComp->GetText(), "");
}

TEST(Utf16UnitsTest, UnitsAppendedOneByOneRebuildTheText) {
    const std::string texts[] = {"", "abc", "\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC",
                                 "x\xF0\x9F\x98\x80\xF0\x9D\x84\x9Ey"};
    // Counts 16-bit units, not bytes or characters: the last text is x, two surrogate pairs and y,
    // which makes 1 + 2 + 2 + 1 = 6.
    const std::size_t unitCounts[] = {0, 3, 3, 1, 6};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(i);
        const std::u16string units = Utf16Units(texts[i]);
        EXPECT_EQ(units.size(), unitCounts[i]);
        std::string rebuilt;
        for (const char16_t unit : units) {
            // The string built so far is the only state between calls, so a low surrogate has to
            // find its other half at the end of it.
            AppendUtf16Unit(rebuilt, unit);
        }
        EXPECT_EQ(rebuilt, texts[i]);
    }
}

TEST(Utf16UnitsTest, BrokenBytesReadAsReplacementCharacters) {
    // 0xFF can never begin a UTF-8 sequence, and 0xC3 announces a second byte that does not
    // follow; each yields one replacement.
    EXPECT_EQ(Utf16Units("a\xFF\xC3"), (std::u16string{u'a', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(Utf16Units("\xC0\xAF"), (std::u16string{0xFFFD, 0xFFFD})) << "overlong form";
}

TEST_F(PresentationHelpersTest, ATipThatGivesTheAnswerAwayWaitsForTimeOrTheHint) {
    engine::SceneObject* level = Create("Level");
    engine::SceneObject* shownTip = Create("Tip", level);
    engine::SceneObject* clue = Create("Clue", level);
    clue->SetActive(false);
    // The level sleeps while the handles are filled in, so that its first activation already finds
    // the tip and the clue.
    level->SetActive(false);
    auto* waiting = level->AddComponent<DelayedTip>();
    waiting->tip = shownTip->GetHandle();
    waiting->hint = clue->GetHandle();
    level->SetActive(true);
    loop.RunFor(19.5);
    // The test has not hidden the tip itself up to here; the component did.
    EXPECT_FALSE(shownTip->ActiveSelf()) << "not from the start";
    loop.RunFor(0.6);
    EXPECT_TRUE(shownTip->ActiveSelf()) << "after 20 s in the level";
    // The tip is shown once per visit, so hiding it after that must not bring it back on a later
    // frame.
    shownTip->SetActive(false);
    loop.RunFor(1);
    EXPECT_FALSE(shownTip->ActiveSelf()) << "a tip the puzzle hid stays hidden";

    // Switching the level off and on starts a new visit with a fresh wait. Just one second of it
    // has passed when the clue opens, so time cannot be what shows the tip.
    level->SetActive(false);
    level->SetActive(true);
    loop.RunFor(1);
    EXPECT_FALSE(shownTip->ActiveSelf()) << "the next visit waits again";
    clue->SetActive(true);
    loop.RunFrames(1);
    EXPECT_TRUE(shownTip->ActiveSelf()) << "the hint shows it at once";
}

TEST_F(PresentationHelpersTest, DeActiveGameHidesItsObjectAfterEveryActivation) {
    engine::SceneObject* banner = Create("Banner");
    banner->SetActive(false);
    // Set while the banner is inactive, so the countdown that starts on activation uses it: 0.5 s
    // is 30 frames, visible through frame 29 and gone in frame 30.
    banner->AddComponent<DeActiveGame>()->_delay = 0.5f;
    banner->SetActive(true);
    loop.RunFrames(29);
    EXPECT_TRUE(banner->ActiveSelf());
    loop.RunFrames(1);
    EXPECT_FALSE(banner->ActiveSelf());

    banner->SetActive(true);
    loop.RunFrames(29);
    EXPECT_TRUE(banner->ActiveSelf());
    loop.RunFrames(1);
    EXPECT_FALSE(banner->ActiveSelf());
}

// A click squeezes the button a little and lets it come back to its own scale; the button's
// own calls still run, after the squeeze has started.
TEST_F(PresentationHelpersTest, ButtonPressScaleSqueezesEveryButtonBelowItAtEachClick) {
    engine::SceneObject* panel = Create("Panel");
    engine::SceneObject* banner = Create("Banner");
    auto* hide = banner->AddComponent<DeActiveGame>();
    engine::SceneObject* control = Create("Control", panel);
    // A scale other than 1 shows that the squeeze is relative to the button's own size and returns
    // to that size, not to 1.
    control->GetTransform().SetLocalScale({2, 2, 1});
    auto* button = control->AddComponent<engine::Button>();
    button->SetClickBindings(
        {engine::Binding{engine::MakeHandle<engine::Component>(hide), "DeActive", {}}});
    auto* press = panel->AddComponent<ButtonPressScale>();
    // 0.2 s is 12 frames, the length of the inner loop, so the squeeze is over when the final
    // scale is read.
    press->seconds = 0.2f;
    // The second click would reveal a scale that drifted, or a squeeze that works just once.
    for (int click = 0; click < 2; ++click) {
        banner->SetActive(true);
        button->Click();
        // Checked before a frame has run, so the bound call happens within Click itself.
        EXPECT_FALSE(banner->ActiveSelf()) << "the button's own call ran";
        float smallest = 2;
        for (int frame = 0; frame < 12; ++frame) {
            loop.RunFrames(1);
            smallest = std::min(smallest, control->GetTransform().LocalScale().x);
        }
        // The two limits bracket the dip between 2.5 and 15 percent of the scale of 2.
        EXPECT_LT(smallest, 1.95f);
        EXPECT_GT(smallest, 1.7f) << "a small squeeze";
        EXPECT_FLOAT_EQ(control->GetTransform().LocalScale().x, 2);
    }
}

TEST_F(PresentationHelpersTest, TestParticlesFreezesTheEffectAndItsChildrenAfterEachActivation) {
    engine::SceneObject* sparks = Create("Sparks");
    auto* effect = sparks->AddComponent<engine::ParticleEmitter>();
    auto* child = Create("Embers", sparks)->AddComponent<engine::ParticleEmitter>();
    sparks->AddComponent<TestParticles>();

    loop.RunFrames(68);
    EXPECT_FALSE(effect->IsPaused()) << "1.15 s is 69 frames";
    loop.RunFrames(1);
    EXPECT_TRUE(effect->IsPaused());
    EXPECT_TRUE(child->IsPaused());
    // A copy, since the emitter's own list would change along with the effect if it were still
    // running.
    const std::vector<engine::Particle> frozen(effect->Particles().begin(),
                                               effect->Particles().end());
    // Stops the test here when there are no particles, because front() below needs at least one.
    ASSERT_FALSE(frozen.empty());
    loop.RunFrames(30);
    EXPECT_EQ(effect->Particles().size(), frozen.size());
    EXPECT_EQ(effect->Particles().front().position, frozen.front().position);

    // Enabling again plays the effect afresh; the new activation brings its own pause.
    sparks->SetActive(false);
    sparks->SetActive(true);
    // Read with no frame in between: enabling alone lifts the pause, and the count of 69 frames
    // begins again.
    EXPECT_FALSE(effect->IsPaused());
    loop.RunFrames(68);
    EXPECT_FALSE(effect->IsPaused());
    loop.RunFrames(1);
    EXPECT_TRUE(effect->IsPaused());
}

TEST_F(PresentationHelpersTest, TestParticlesWithoutAnEffectNamesItsObject) {
    engine::LogCapture log;
    engine::SceneObject* empty = Create("Empty");
    empty->SetActive(false);
    // With no delay the pause falls due in the first frame after activation, which is when the
    // absent emitter is reported.
    empty->AddComponent<TestParticles>()->delay = 0;
    empty->SetActive(true);
    loop.RunFrames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TestParticles on 'Empty'"));
}

}  // namespace
}  // namespace bimbop::testing
