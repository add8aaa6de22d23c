/*
 * Checks where the typing bar goes for empty, short, wrapped and shrunken text. Expected places
 * are computed from the same font metrics that PlaceCaret receives, so they do not hard-code the
 * font's sizes. Each case gives a text, a box and an alignment, and one loop compares the results,
 * measured from the corner of the text block and not of the box.
 */
#include "app/desktop/text_caret.h"

#include <gtest/gtest.h>

#include <string>

#include "bimbop/engine/platform/resources.h"

namespace app::desktop {
namespace {

class TextCaretTest : public ::testing::Test {
  protected:
    FontMetrics metrics{engine::Resources::AssetsRoot() / kFontFile};
};

// Places are in the text's rendered pixels from the top-left corner of its block of lines.
TEST_F(TextCaretTest, StandsOnTheStartPointOrAfterTheLastCharacter) {
    const int skip36 = metrics.LineSkip(36);
    const int towel = metrics.LineWidth("towel", 36);
    const std::string sentence = "Keys belong in locks.";
    // The box is made exactly as wide as these two words, so `in locks.` has to wrap, and two line
    // skips high, so both lines fit without shrinking.
    const int twoWords = metrics.LineWidth("Keys belong", 40);
    const int skip40 = metrics.LineSkip(40);
    const int inLocks = metrics.LineWidth("in locks.", 40);
    const std::string longWord = "Donaudampfschifffahrtsgesellschaft";
    // Nine tenths of the word's width at size 48, with no space to wrap at, so the text has to
    // shrink; the ASSERT below confirms that before the case relies on it.
    const TextPixels narrow{48, metrics.LineWidth(longWord, 48) * 9 / 10, 100};
    const int shrunkSize = FitText(metrics, longWord, narrow).pixelSize;
    ASSERT_LT(shrunkSize, 48);
    const int shrunkWidth = metrics.LineWidth(longWord, shrunkSize);
    const TextPixels field{36, 300, 70};  // a 72-unit text in a 600 x 140 box, half size
    struct Case {
        const char* name;
        std::string text;
        TextPixels box;
        LineAlign align;
        int blockWidth;
        int blockHeight;
        int anchor;  // the bar's left, or its middle (empty, centred) or right (empty, right)
        int top;
        int height;
    };
    // For a single line the expected place does not depend on the alignment, because the block is
    // as wide as the line. Alignment shows once lines differ in width: the centred second line is
    // moved by half the difference.
    const Case cases[] = {
        {"empty, left", "", field, LineAlign::Left, 0, skip36, 0, 0, skip36},
        {"empty, centred", "", field, LineAlign::Center, 0, skip36, 0, 0, skip36},
        {"empty, right", "", field, LineAlign::Right, 0, skip36, 0, 0, skip36},
        {"a word, centred", "towel", field, LineAlign::Center, towel, skip36, towel, 0, skip36},
        {"a word, right", "towel", field, LineAlign::Right, towel, skip36, towel, 0, skip36},
        {"a trailing space counts", "towel ", field, LineAlign::Left,
         metrics.LineWidth("towel ", 36), skip36, metrics.LineWidth("towel ", 36), 0, skip36},
        {"wrapped: on the second line",
         sentence,
         {40, twoWords, 2 * skip40},
         LineAlign::Left,
         twoWords,
         2 * skip40,
         inLocks,
         skip40,
         skip40},
        {"wrapped and centred",
         sentence,
         {40, twoWords, 2 * skip40},
         LineAlign::Center,
         twoWords,
         2 * skip40,
         (twoWords - inLocks) / 2 + inLocks,
         skip40,
         skip40},
        {"shrunk: at the smaller size", longWord, narrow, LineAlign::Center, shrunkWidth,
         metrics.LineSkip(shrunkSize), shrunkWidth, 0, metrics.LineSkip(shrunkSize)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaretPlace place = PlaceCaret(metrics, c.text, c.box, c.align);
        EXPECT_EQ(place.blockWidth, c.blockWidth);
        EXPECT_EQ(place.blockHeight, c.blockHeight);
        const bool empty = c.text.empty();
        // Empty text has a block of width 0, so the bar itself is aligned on that point: with a
        // width of 2, its left is 0, -1 or -2 for left, centre and right, and the anchor is 0 each
        // time.
        const int anchor = !empty                         ? place.left
                           : c.align == LineAlign::Center ? place.left + place.width / 2
                           : c.align == LineAlign::Right  ? place.left + place.width
                                                          : place.left;
        EXPECT_EQ(anchor, c.anchor);
        EXPECT_EQ(place.top, c.top);
        EXPECT_EQ(place.height, c.height);
        EXPECT_GE(place.width, 1);
        EXPECT_LE(place.width, 3) << "a thin bar, not a letter";
        EXPECT_LE(place.left, c.box.boxWidth) << "the bar starts inside the box";
    }
}

}  // namespace
}  // namespace app::desktop
