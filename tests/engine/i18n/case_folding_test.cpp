/*
 * Checks that folding evens out case across Latin and Cyrillic letters while accents and spaces
 * still count.
 */
#include <gtest/gtest.h>

#include "engine/i18n/case_folding.h"

namespace engine::testing {
namespace {

TEST(CaseFolding, FoldsLettersOfEveryShippedLanguage) {
    EXPECT_EQ(FoldCase("KATZE"), "katze");
    // One letter has to match two here, so a mapping that swaps letters one for one would not do.
    EXPECT_EQ(FoldCase("Straße"), FoldCase("STRASSE"));
    EXPECT_EQ(FoldCase("ÉTÉ"), "été");
    EXPECT_EQ(FoldCase("ÑANDÚ"), "ñandú");
    EXPECT_EQ(FoldCase("КОТ"), "кот");
    EXPECT_EQ(FoldCase("Ёлка"), "ёлка");
}

TEST(CaseFolding, ComparesWithoutCaseButWithAccents) {
    EXPECT_TRUE(EqualIgnoringCase("Città", "CITTÀ"));
    EXPECT_FALSE(EqualIgnoringCase("città", "citta"));
    EXPECT_FALSE(EqualIgnoringCase("кот", "кит"));
    EXPECT_FALSE(EqualIgnoringCase("cat ", "cat"));
    EXPECT_TRUE(EqualIgnoringCase("", ""));
}

}  // namespace
}  // namespace engine::testing
