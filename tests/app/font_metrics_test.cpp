/*
 * Checks line widths, wrapping and measured boxes against the shipped font. Expected widths come
 * from LineWidth itself, so the tests hold no pixel widths tied to the face.
 */
#include "app/text/font_metrics.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "bimbop/engine/platform/resources.h"

namespace app {
namespace {

class FontMetricsTest : public ::testing::Test {
  protected:
    FontMetrics metrics{engine::Resources::AssetsRoot() / kFontFile};
};

TEST_F(FontMetricsTest, BreaksBetweenWordsWhereALineWouldGrowTooWide) {
    const int oneWord = metrics.LineWidth("Keys", 40);
    const int twoWords = metrics.LineWidth("Keys belong", 40);
    ASSERT_GT(oneWord, 0);
    ASSERT_GT(twoWords, oneWord);
    EXPECT_GT(metrics.LineWidth("Keys belong", 80), twoWords) << "widths grow with the size";

    using Lines = std::vector<std::string>;
    // The box is exactly as wide as its first line, so a line that just fits must stay whole.
    EXPECT_EQ(metrics.WrapLines("Keys belong in locks.", 40, twoWords),
              (Lines{"Keys belong", "in locks."}));
    // Width 0 means no limit, not a box that nothing fits.
    EXPECT_EQ(metrics.WrapLines("Keys belong in locks.", 40, 0), (Lines{"Keys belong in locks."}));
    EXPECT_EQ(metrics.WrapLines("Keys\nbelong", 40, 10000), (Lines{"Keys", "belong"}));
    // A word wider than the box gets a line of its own and is not split.
    EXPECT_EQ(metrics.WrapLines("Keys belong", 40, 1), (Lines{"Keys", "belong"}));
}

TEST_F(FontMetricsTest, MeasuresLinesAndFlagsAWordWiderThanTheBox) {
    const int skip = metrics.LineSkip(40);
    EXPECT_GT(skip, 40) << "line spacing exceeds the em size for this face";
    // Wrapping at the width of "Keys belong" gives two lines, hence twice the line skip.
    const TextExtent two =
        metrics.Measure("Keys belong in locks.", 40, metrics.LineWidth("Keys belong", 40));
    EXPECT_EQ(two.height, 2 * skip);
    EXPECT_EQ(two.width, metrics.LineWidth("Keys belong", 40));
    EXPECT_FALSE(two.wordTooWide);
    EXPECT_TRUE(metrics.Measure("Unbreakable", 40, 20).wordTooWide);
    // Malformed UTF-8 measures as replacement characters instead of reading past the text.
    EXPECT_GT(metrics.LineWidth("\xE2\x82", 40), 0);
}

TEST(FontMetrics, AMissingFontFileIsAnErrorNamingIt) {
    // Caught by hand because the message is checked too, not just the type.
    try {
        FontMetrics metrics("/nonexistent/font.ttf");
        FAIL() << "opened a missing font";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/font.ttf"), std::string::npos);
    }
}

}  // namespace
}  // namespace app
