/*
 * Checks how text is fitted into a box, measured with the shipped font. FitText keeps the full
 * size if the wrapped text fits, otherwise takes the largest smaller size that does, and stops at
 * a floor of 60 percent even if the text still overflows. TextPixelsAt supplies such boxes by
 * turning reference sizes and a scale into whole pixels.
 */
#include "app/text/text_fit.h"

#include <gtest/gtest.h>

#include <utility>

#include "bimbop/engine/platform/resources.h"

namespace app {
namespace {

class TextFitTest : public ::testing::Test {
  protected:
    FontMetrics metrics{engine::Resources::AssetsRoot() / kFontFile};
};

constexpr const char* kSentence = "Keys belong in locks.";
constexpr const char* kLongWord = "Donaudampfschifffahrtsgesellschaft";

TEST_F(TextFitTest, WrapsThenShrinksToTheFloorAndNoFurther) {
    // Boxes are derived from the font's own measurements instead of fixed widths. This one is
    // exactly as wide as the first two words, so the sentence breaks after them.
    const int twoWords = metrics.LineWidth("Keys belong", 40);
    const int wordAt48 = metrics.LineWidth(kLongWord, 48);
    const int skip40 = metrics.LineSkip(40);
    struct Case {
        const char* name;
        const char* text;
        TextPixels box;
        bool shrinks;
        bool fits;
        // Counted at the size the fit ends with, not at the full size.
        int lines;
    };
    // Each box is pixel size, width, height. The long word at 48 has a floor of 29, about 60
    // percent: a box of nine tenths of its width can be met above that, one of half its width
    // cannot.
    const Case cases[] = {
        {"fits as is", kSentence, {40, 1000, 100}, false, true, 1},
        {"wraps", kSentence, {40, twoWords, 2 * skip40}, false, true, 2},
        {"shrinks: two lines a little too tall",
         kSentence,
         {40, twoWords, 2 * skip40 - 8},
         true,
         true,
         2},
        {"a long single word shrinks", kLongWord, {48, wordAt48 * 9 / 10, 100}, true, true, 1},
        {"a word too wide even at the floor", kLongWord, {48, wordAt48 / 2, 100}, true, false, 1},
        {"lines too tall even at the floor",
         "one\ntwo\nthree\nfour",
         {40, 1000, skip40},
         true,
         false,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextFit fit = FitText(metrics, c.text, c.box);
        EXPECT_EQ(fit.fullSize, c.box.pixelSize);
        EXPECT_EQ(fit.fits, c.fits);
        // Height is a whole number of line skips at the fitted size, so this also checks where the
        // text wrapped.
        EXPECT_EQ(fit.extent.height, c.lines * metrics.LineSkip(fit.pixelSize));
        if (!c.shrinks) {
            EXPECT_EQ(fit.pixelSize, c.box.pixelSize);
            continue;
        }
        EXPECT_LT(fit.pixelSize, c.box.pixelSize);
        EXPECT_GE(fit.pixelSize, fit.smallestSize);
        if (c.fits) {
            EXPECT_LE(fit.extent.width, c.box.boxWidth);
            EXPECT_LE(fit.extent.height, c.box.boxHeight);
            // The largest size that fits: one pixel more overflows.
            const TextExtent larger = metrics.Measure(c.text, fit.pixelSize + 1, c.box.boxWidth);
            EXPECT_TRUE(larger.wordTooWide || larger.height > c.box.boxHeight);
        } else {
            EXPECT_EQ(fit.pixelSize, fit.smallestSize);
            EXPECT_TRUE(fit.extent.wordTooWide || fit.extent.height > c.box.boxHeight);
        }
    }
}

TEST_F(TextFitTest, TheFloorIsSixtyPercentRoundedUp) {
    // 60 percent of 48 is 28.8, which gives 29; 64 gives 38.4 and so 39, where rounding to the
    // nearest would give 38. Exact results such as 30 and 60 stay as they are, and a size of 1
    // keeps a floor of 1, not 0.
    const std::pair<int, int> floors[] = {{48, 29}, {50, 30}, {64, 39}, {100, 60}, {1, 1}, {2, 2}};
    for (const auto& [full, floor] : floors) {
        // A box too small for anything: the fit ends at the floor.
        EXPECT_EQ(FitText(metrics, "W", {full, 1, 0}).smallestSize, floor) << full;
        EXPECT_EQ(FitText(metrics, "W", {full, 1, 0}).pixelSize, floor) << full;
    }
}

TEST(TextFit, TheBoxIsMeasuredInTheRoundedPixelSize) {
    // 44 reference pixels at half scale: 22 px, and the box in those pixels.
    const TextPixels half = TextPixelsAt(44, {880, 110}, 0.5f);
    EXPECT_EQ(half.pixelSize, 22);
    EXPECT_EQ(half.boxWidth, 440);
    EXPECT_EQ(half.boxHeight, 55);
    // 45 * 0.5 rounds to 23 px: the box grows with the rounding (460 * 23 / 45 = 235.1), as
    // the window draws it.
    const TextPixels rounded = TextPixelsAt(45, {460, 95}, 0.5f);
    EXPECT_EQ(rounded.pixelSize, 23);
    EXPECT_EQ(rounded.boxWidth, 235);
    // 95 * 23 / 45 = 48.6 becomes 48: the box is cut to whole pixels, while the font size is
    // rounded.
    EXPECT_EQ(rounded.boxHeight, 48);
    // 40 * 0.01 = 0.4 rounds to 0.
    EXPECT_EQ(TextPixelsAt(40, {100, 100}, 0.01f).pixelSize, 0) << "too small to draw";
}

}  // namespace
}  // namespace app
