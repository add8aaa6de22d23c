#include "app/desktop/text_caret.h"

#include <gtest/gtest.h>

#include <string>

#include "app/text/text_fit.h"
#include "engine/platform/resources.h"

namespace app::desktop {
namespace {

using engine::TextAlignment;
using engine::Vector2;

class TextCaretTest : public ::testing::Test {
  protected:
    FontMetrics metrics{engine::Resources::AssetsRoot() / kFontFile};
};

// An empty field's caret stands on the alignment's start point, one line high; half a
// window (540 px over a 1080-unit canvas) draws a unit as half a pixel.
TEST_F(TextCaretTest, EmptyFieldStandsOnTheAlignmentsStartPoint) {
    const Vector2 box{600, 140};
    const float line = static_cast<float>(metrics.LineSkip(36)) * 2;  // 72 units at 36 px
    struct Case {
        TextAlignment alignment;
        float left;  // of the bar, or of its middle (centred) or right side (right)
        float top;
    };
    const Case cases[] = {
        {TextAlignment::MiddleCenter, 0, line / 2},   {TextAlignment::MiddleLeft, -300, line / 2},
        {TextAlignment::MiddleRight, 300, line / 2},  {TextAlignment::UpperCenter, 0, 70},
        {TextAlignment::LowerLeft, -300, -70 + line}, {TextAlignment::LowerRight, 300, -70 + line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        const auto bar = PlaceCaret(metrics, "", 72, box, c.alignment, 0.5f);
        ASSERT_TRUE(bar);
        EXPECT_FLOAT_EQ(bar->height, line);
        EXPECT_FLOAT_EQ(bar->top, c.top);
        EXPECT_GT(bar->width, 0);
        EXPECT_LT(bar->width, 8);  // thin: a few units, not a letter
        const float anchor = c.left < 0   ? bar->left
                             : c.left > 0 ? bar->left + bar->width
                                          : bar->left + bar->width / 2;
        EXPECT_FLOAT_EQ(anchor, c.left);
    }
}

// After text the bar starts where the last line ends, as the window lays the text out: wrapped
// onto its second line, or at the shrunk size of a word too wide for the box.
TEST_F(TextCaretTest, FollowsTheLastCharacterOfTheLaidOutText) {
    const std::string sentence = "Keys belong in locks.";
    const int twoWords = metrics.LineWidth("Keys belong", 40);
    const float towel = static_cast<float>(metrics.LineWidth("towel", 36)) * 2;
    const int skip40 = metrics.LineSkip(40);
    const std::string longWord = "Donaudampfschifffahrtsgesellschaft";
    const int wordAt48 = metrics.LineWidth(longWord, 48);
    const Vector2 narrow{static_cast<float>(wordAt48 * 9 / 10), 100};
    const TextFit shrunk = FitText(metrics, longWord, {48, wordAt48 * 9 / 10, 100});
    ASSERT_LT(shrunk.pixelSize, 48);
    const float shrunkWidth = static_cast<float>(metrics.LineWidth(longWord, shrunk.pixelSize));
    struct Case {
        const char* name;
        std::string text;
        int fontSize;
        Vector2 box;
        TextAlignment alignment;
        float pixelsPerUnit;
        float left;
        float top;
        float height;
    };
    const Case cases[] = {
        {"centred word",
         "towel",
         72,
         {600, 140},
         TextAlignment::MiddleCenter,
         0.5f,
         towel / 2,
         static_cast<float>(metrics.LineSkip(36)),
         static_cast<float>(metrics.LineSkip(36)) * 2},
        {"left word",
         "towel",
         72,
         {600, 140},
         TextAlignment::UpperLeft,
         0.5f,
         -300 + towel,
         70,
         static_cast<float>(metrics.LineSkip(36)) * 2},
        {"right word: the box's edge",
         "towel",
         72,
         {600, 140},
         TextAlignment::MiddleRight,
         0.5f,
         300,
         static_cast<float>(metrics.LineSkip(36)),
         static_cast<float>(metrics.LineSkip(36)) * 2},
        {"wrapped: on the second line",
         sentence,
         40,
         {static_cast<float>(twoWords), static_cast<float>(2 * skip40)},
         TextAlignment::MiddleLeft,
         1.0f,
         -static_cast<float>(twoWords) / 2 + static_cast<float>(metrics.LineWidth("in locks.", 40)),
         0,
         static_cast<float>(skip40)},
        {"shrunk: inside the box", longWord, 48, narrow, TextAlignment::MiddleCenter, 1.0f,
         shrunkWidth / 2, static_cast<float>(metrics.LineSkip(shrunk.pixelSize)) / 2,
         static_cast<float>(metrics.LineSkip(shrunk.pixelSize))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bar =
            PlaceCaret(metrics, c.text, c.fontSize, c.box, c.alignment, c.pixelsPerUnit);
        ASSERT_TRUE(bar);
        EXPECT_NEAR(bar->left, c.left, 0.01f);
        EXPECT_NEAR(bar->top, c.top, 0.01f);
        EXPECT_NEAR(bar->height, c.height, 0.01f);
        EXPECT_LE(bar->left, c.box.x / 2) << "the caret starts inside the text's box";
    }
}

TEST_F(TextCaretTest, NoCaretForATextTooSmallToDraw) {
    EXPECT_FALSE(PlaceCaret(metrics, "", 1, {100, 100}, TextAlignment::MiddleCenter, 0.1f));
}

}  // namespace
}  // namespace app::desktop
