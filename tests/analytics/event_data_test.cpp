/*
 * Checks the event map that keeps its entries in insertion order, and the two text forms of its
 * values. The map tests change entries through Add, Set and Clear and compare the order of
 * enumeration; the last test compares display text with stored text and reads stored text back.
 */
#include "vantrel/analytics/event_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vantrel::analytics {
namespace {

std::vector<std::string> Keys(const EventData& data) {
    std::vector<std::string> keys;
    for (const auto& entry : data) {
        keys.push_back(entry.key);
    }
    return keys;
}

TEST(EventDataTest, EnumeratesInInsertionOrderAndRefusesPresentKeys) {
    EventData data;
    EXPECT_TRUE(data.Add("zeta", 1));
    EXPECT_TRUE(data.Add("alpha", "a"));
    EXPECT_TRUE(data.Add("mid", true));
    // Add never replaces: the refused call leaves the first value in place, as the Find below
    // confirms.
    EXPECT_FALSE(data.Add("alpha", "other"));
    EXPECT_EQ(Keys(data), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(*data.Find("alpha")->As<std::string>(), "a");

    // Set replaces a present key where it stands, even with another integer type, and appends an
    // absent one at the end.
    data.Set("zeta", std::int64_t{7});
    data.Set("new", nullptr);
    EXPECT_EQ(Keys(data), (std::vector<std::string>{"zeta", "alpha", "mid", "new"}));
    EXPECT_EQ(*data.Find("zeta")->As<std::int64_t>(), 7);
    EXPECT_TRUE(data.Find("new")->IsNull());
    EXPECT_EQ(data.Find("missing"), nullptr);
}

TEST(EventDataTest, ClearedMapRefillsWithoutOldEntriesAndCopiesOnlyLiveOnes) {
    EventData data;
    data.Add("a", "first");
    data.Add("b", 2);
    data.Add("c", 3);
    data.Clear();
    EXPECT_TRUE(data.Empty());
    EXPECT_FALSE(data.Contains("a"));
    // Key b was second before Clear; it must now be the only entry, with no trace of its old value
    // 2.
    data.Add("b", "again");
    EXPECT_EQ(data.Count(), 1u);
    EXPECT_EQ(*data.Find("b")->As<std::string>(), "again");

    EventData copy = data;
    EXPECT_EQ(copy, data);
    // Changing the source afterwards shows that the copy owns its entries.
    data.Set("b", "changed");
    EXPECT_EQ(*copy.Find("b")->As<std::string>(), "again");
    EXPECT_EQ(Keys(copy), std::vector<std::string>{"b"});
}

TEST(EventDataTest, TextForms) {
    struct Case {
        EventValue value;
        std::string text;
        std::string stored;
    };
    // The smallest 64-bit integer has no positive counterpart, so formatting by negation would
    // overflow. Null is the one value here whose two forms differ.
    const std::vector<Case> cases = {
        {EventValue("plain"), "plain", "plain"},
        {EventValue(std::int32_t{-42}), "-42", "-42"},
        {EventValue(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808",
         "-9223372036854775808"},
        {EventValue(true), "True", "True"},
        {EventValue(false), "False", "False"},
        {EventValue(nullptr), "", std::string(STRING_NULL_VALUE)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.Text(), c.text);
        EXPECT_EQ(c.value.StoredText(), c.stored);
    }
    EXPECT_TRUE(EventValue::FromStoredText(STRING_NULL_VALUE).IsNull());
    // Types are not recovered: stored digits come back as text.
    EXPECT_EQ(EventValue::FromStoredText("42"), EventValue("42"));
    // Only the exact marker means null, so one trailing space makes it ordinary text.
    EXPECT_EQ(EventValue::FromStoredText(std::string(STRING_NULL_VALUE) + " "),
              EventValue(std::string(STRING_NULL_VALUE) + " "));
}

}  // namespace
}  // namespace vantrel::analytics
