/*
 * Exercises how attribution text becomes a stored list of keys and value texts, and how those
 * entries later reach an event's user properties. Most tests load a record from the fixture's
 * world, pass text to SetConversionData, then compare the cached lists, the stored JSON and the
 * captured log lines. The store and the log last for a whole test: a second Load() reads what the
 * first record saved, so a test that needs a fresh record deletes the key first, and the log is
 * cleared just before the step whose lines are compared.
 */
#include "analytics/conversion_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics_world.h"
#include "vantrel/analytics/user_data_loader.h"

namespace vantrel::analytics {
namespace {

using Strings = std::vector<std::string>;
// Log lines are compared whole, so this has to match the module's own prefix character for
// character, colour tag included.
const std::string kPrefix = "<color=#00B6FF>[Analytics Module] </color>";
// The value list holds only text, so a JSON null is kept as this marker, which tells it apart from
// an empty string.
const std::string kNull(STRING_NULL_VALUE);

class ConversionDataTest : public ::testing::Test {
  protected:
    // Goes through the real loader, so the result depends on the store: a saved record is read
    // back, and with no key present a fresh record is made and written at once.
    std::unique_ptr<ConversionData> Load() {
        return UserDataLoader::Load<ConversionData>(fixture_.world, ConversionData::STORAGE_KEY);
    }
    std::string Stored() const { return fixture_.store->GetString(ConversionData::STORAGE_KEY); }

    testing::AnalyticsWorld fixture_;
};

// Nothing is changed after the load, so the text found in the store must have been written by the
// load itself.
TEST_F(ConversionDataTest, FreshRecordStoredForm) {
    Load();
    EXPECT_EQ(Stored(), R"({"storageKey":"Analytics_Conversion_Data","m_hasTimedout":false,)"
                        R"("m_hasConversionData":false,"m_cachedConversionDataKeys":[],)"
                        R"("m_cachedConversionDataValues":[]})");
}

// Top-level scalars become plain text with booleans as True and False, while nested objects and
// arrays are kept as compact JSON, where booleans stay lower case.
TEST_F(ConversionDataTest, AttributionTextBecomesStoredKeysAndValueTexts) {
    struct Case {
        std::string data;
        Strings keys;
        Strings values;
    };
    // The numbers probe the edges of the text form: 18446744073709551615 is the largest unsigned
    // 64-bit value and must not turn into a rounded double, 1e21 is written as 1e+21, and inside
    // nested JSON 2.50 shortens to 2.5, 1.0e2 becomes 100.0 and -0.0 keeps its sign.
    const std::vector<Case> cases = {
        {R"({"media_source":"ads","campaign":null})", {"media_source", "campaign"}, {"ads", kNull}},
        {R"({"z":"1","is_first_launch":true,"a":false})",
         {"z", "is_first_launch", "a"},
         {"1", "True", "False"}},
        {R"({"n":3,"neg":-5,"big":18446744073709551615,"f":0.1,"e":1e21})",
         {"n", "neg", "big", "f", "e"},
         {"3", "-5", "18446744073709551615", "0.1", "1e+21"}},
        {R"({"arr":[1, "a", {"x" : null}],"obj":{"b":false}})",
         {"arr", "obj"},
         {R"([1,"a",{"x":null}])", R"({"b":false})"}},
        {R"({"nested":{"f":2.50,"s":"a\"\u00e9\n","e":[],"o":{}},"z":[[1.0e2,-0.0,true]]})",
         {"nested", "z"},
         {R"({"f":2.5,"s":"a\")"
          "\xC3\xA9"
          R"(\n","e":[],"o":{}})",
          "[[100.0,-0.0,true]]"}},
        // A repeated key keeps its first place and takes the last value, at any depth.
        {R"({"k":1,"o":{"b":1,"a":2,"b":3},"k":"two"})", {"k", "o"}, {"two", R"({"b":3,"a":2})"}},
        {"{}", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // Built directly instead of loaded, so every row starts with empty lists although the
        // previous row saved under the same key. The world and the storage key are set by hand
        // before SetConversionData, because that call also saves the record.
        auto record = std::make_unique<ConversionData>();
        record->BindWorld(fixture_.world);
        record->storageKey = ConversionData::STORAGE_KEY;
        record->SetConversionData(c.data);
        EXPECT_EQ(record->CachedKeys(), c.keys);
        EXPECT_EQ(record->CachedValues(), c.values);
        // The row with {} has no keys, so an empty object leaves the record waiting and does not
        // count as an answer.
        EXPECT_EQ(record->HasReceivedData(), !c.keys.empty());
        // Holds for the {} row as well: the row before it left the keys k and o in the store, so
        // an empty answer must have been saved over them.
        EXPECT_EQ(Stored(), record->ToJson());
    }
    // Checked once for all rows. Silence here means that no reader refused any of these texts,
    // since a refusal logs an error and an exception.
    EXPECT_TRUE(fixture_.log.Lines(engine::LogLevel::Error).empty());
    EXPECT_TRUE(fixture_.log.Lines(engine::LogLevel::Exception).empty());
}

// Keys in "k<i>" form, a few repeated, then the same keys in the user properties of an event.
TEST_F(ConversionDataTest, AnAnswerWithManyKeysKeepsEveryKeyInOrder) {
    // The text comes to about 878,000 bytes, large but still within the bound asserted below.
    constexpr int kKeys = 60000;
    std::string data = "{";
    Strings keys;
    Strings values;
    for (int i = 0; i < kKeys; ++i) {
        data += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        keys.push_back("k" + std::to_string(i));
        values.push_back(std::to_string(i));
    }
    // The loop leaves a trailing comma, so the repeats can follow directly. They arrive 60000
    // entries after their first use and must overwrite positions 7 and 0 without adding to the
    // list.
    data += R"("k7":"again","k0":null})";
    values[7] = "again";
    values[0] = kNull;
    ASSERT_LE(data.size(), ConversionData::MAX_CONVERSION_DATA_BYTES);
    auto record = Load();
    record->SetConversionData(data);
    EXPECT_EQ(record->CachedKeys(), keys);
    EXPECT_EQ(record->CachedValues(), values);
}

// A huge answer adds only its first entries to an event, up to the bound, and says once how
// many it leaves out; the stored record keeps them all.
TEST_F(ConversionDataTest, PopulateAddsEntriesUpToTheBoundAndCountsTheRestOnce) {
    // With one-digit values, 95000 keys and the closing repeat make 1,033,901 bytes: close under
    // the bound on the text, yet far more than one event takes.
    constexpr int kKeys = 95000;
    std::string data = "{";
    for (int i = 0; i < kKeys; ++i) {
        data += (i == 0 ? "\"k" : ",\"k") + std::to_string(i) + "\":1";
    }
    data += ",\"k0\":null}";
    ASSERT_LE(data.size(), ConversionData::MAX_CONVERSION_DATA_BYTES);
    auto record = Load();
    record->SetConversionData(data);
    ASSERT_EQ(record->CachedKeys().size(), static_cast<std::size_t>(kKeys));
    fixture_.log.Clear();

    EventData userProperties;
    // Puts a conflict inside the range that fits, so that skipping a present key and running out
    // of room are both met in one call.
    userProperties.Add("k5", "from a tracker");
    record->Populate(userProperties);
    std::size_t bytes = 0;
    std::size_t added = 0;
    // Walks the stored order and stops at the first key that was not added. The sums therefore
    // cover an unbroken run from the front, which the count check below relies on.
    for (std::size_t i = 0; i < record->CachedKeys().size(); ++i) {
        const std::string& key = record->CachedKeys()[i];
        const EventValue* value = userProperties.Find(key);
        if (value == nullptr) {
            break;
        }
        if (key != "k5") {
            // A null costs only its key. The marker kept in the stored list is not counted, so k0
            // adds 2 bytes here.
            bytes += key.size() + (value->IsNull() ? 0 : record->CachedValues()[i].size());
            ++added;
        }
    }
    // The extra one is the k5 that was there before. If an entry beyond the gap had been added
    // too, the count would exceed the run found by the loop.
    EXPECT_EQ(userProperties.Count(), added + 1) << "not the first entries in stored order";
    EXPECT_LE(bytes, ConversionData::MAX_POPULATED_BYTES);
    // Keys k0 to k9999 without k5 take 58886 bytes and each later entry takes 7, so a slack below
    // 16 means that at most two more entries could have fitted.
    EXPECT_GT(bytes, ConversionData::MAX_POPULATED_BYTES - 16);
    EXPECT_TRUE(userProperties.Find("k0")->IsNull());
    EXPECT_EQ(*userProperties.Find("k5"), EventValue("from a tracker"));
    EXPECT_EQ(userProperties.Find("k94999"), nullptr);
    // The subtracted one is k5: it was reached and skipped with its own warning, so it does not
    // belong to the keys left out at the end.
    const std::string leftOut = std::to_string(kKeys - 1 - added);
    EXPECT_EQ(
        fixture_.log.Lines(engine::LogLevel::Warning),
        (Strings{kPrefix + "Conversion data key 'k5' is already a user property; the conversion "
                           "entry is skipped",
                 kPrefix +
                     "Conversion data has 95000 keys, more than fit in an event (65536 "
                     "bytes of keys and values); the last " +
                     leftOut + " keys are left out of the user properties"}));

    fixture_.log.Clear();
    EventData next;
    record->Populate(next);
    // This map has no k5 yet, so that entry is added now and costs 3 bytes. One 7-byte entry at
    // the end gives way to it, which leaves the count unchanged.
    EXPECT_EQ(next.Count(), added);
    EXPECT_TRUE(fixture_.log.Lines(engine::LogLevel::Warning).empty());
    EXPECT_EQ(Load()->CachedKeys().size(), static_cast<std::size_t>(kKeys));
}

TEST_F(ConversionDataTest, AnAnswerPastOneMebibyteCountsAsUnreadable) {
    const std::string prefix = R"({"media_source":"ads","pad":")";
    // The 2 stands for the closing quote and brace, so prefix, padding and ending together have
    // exactly the greatest permitted size.
    const std::string padding(ConversionData::MAX_CONVERSION_DATA_BYTES - prefix.size() - 2, 'x');
    auto record = Load();
    record->SetConversionData(prefix + padding + "\"}");
    EXPECT_EQ(record->CachedKeys(), (Strings{"media_source", "pad"})) << "exactly at the bound";

    // Without this the next load would read back the two entries just saved and not start from an
    // empty record.
    fixture_.store->DeleteKey(ConversionData::STORAGE_KEY);
    auto over = Load();
    // One more x puts the text a single byte over the bound.
    over->SetConversionData(prefix + padding + "x\"}");
    EXPECT_EQ(over->CachedKeys(), Strings{"media_source"});
    EXPECT_EQ(over->CachedValues(), Strings{"invalid_json_format"});
    EXPECT_TRUE(over->HasReceivedData());
    const Strings errors = fixture_.log.Lines(engine::LogLevel::Error);
    // One line only, whereas a text within the bound that both readers refuse logs one error for
    // each reader.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_LT(errors[0].size(), 300u) << "the text itself is not logged";
}

// The failedReaders list names the readers in the order they are tried. No name means the first
// reader took the text, one name means the second did, and two mean the fallback entry is stored.
TEST_F(ConversionDataTest, ReaderFallbacks) {
    struct Case {
        std::string data;
        Strings failedReaders;
        Strings keys;
        Strings values;
    };
    // Each byte that is not valid UTF-8 becomes EF BF BD, so the three surrogate bytes give three
    // replacements. The literals are split before the letter b because a hex escape would
    // otherwise take it in as another digit.
    const std::vector<Case> cases = {
        // Comments and broken UTF-8 need the second reader.
        {R"({"media_source":"ads" /* from the network */})",
         {"AttributionClientJsonReader"},
         {"media_source"},
         {"ads"}},
        {"{\"media_source\":\"caf\xE9\"}",
         {"AttributionClientJsonReader"},
         {"media_source"},
         {"caf\xEF\xBF\xBD"}},
        // An escaped surrogate pair is one character; the other entries stay either way.
        {R"({"media_source":"\ud83d\ude00 ads","campaign":"c"})",
         {},
         {"media_source", "campaign"},
         {"\xF0\x9F\x98\x80 ads", "c"}},
        // A surrogate encoded as UTF-8 bytes is no UTF-8: its bytes are replaced.
        {"{\"media_source\":\"a\xED\xA0\xBD"
         "b\",\"campaign\":\"c\"}",
         {"AttributionClientJsonReader"},
         {"media_source", "campaign"},
         {"a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
          "b",
          "c"}},
        // Neither reader: the install counts as attributed with the fallback entry.
        {"not json",
         {"AttributionClientJsonReader", "AnalyticsClientJsonReader"},
         {"media_source"},
         {"invalid_json_format"}},
        {R"(["media_source","ads"])",
         {"AttributionClientJsonReader", "AnalyticsClientJsonReader"},
         {"media_source"},
         {"invalid_json_format"}},
        {R"({"media_source":"ads")",
         {"AttributionClientJsonReader", "AnalyticsClientJsonReader"},
         {"media_source"},
         {"invalid_json_format"}},
        {R"({"deep":)" + std::string(200, '[') + std::string(200, ']') + "}",
         {"AttributionClientJsonReader", "AnalyticsClientJsonReader"},
         {"media_source"},
         {"invalid_json_format"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        fixture_.log.Clear();
        auto record = Load();
        record->SetConversionData(c.data);
        EXPECT_EQ(record->CachedKeys(), c.keys);
        EXPECT_EQ(record->CachedValues(), c.values);
        EXPECT_TRUE(record->HasReceivedData());
        Strings errors;
        Strings exceptions;
        for (const std::string& reader : c.failedReaders) {
            errors.push_back(kPrefix + "SetConversionData failed with " + reader + "! JSON:\n" +
                             c.data);
            // Only the start is fixed; what follows the colon is left open, so the check below
            // looks for a prefix.
            exceptions.push_back("Conversion data cannot be parsed to a string-keyed map with " +
                                 reader + ": ");
        }
        EXPECT_EQ(fixture_.log.Lines(engine::LogLevel::Error), errors);
        const Strings logged = fixture_.log.Lines(engine::LogLevel::Exception);
        // Must stop the test on a mismatch, since the loop indexes both lists by the same
        // position.
        ASSERT_EQ(logged.size(), exceptions.size());
        for (std::size_t i = 0; i < logged.size(); ++i) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // starts-with test.
            EXPECT_EQ(logged[i].rfind(exceptions[i], 0), 0u) << logged[i];
        }
        // Lets the next row load a fresh record.
        fixture_.store->DeleteKey(ConversionData::STORAGE_KEY);
    }
}

// Blank text clears the lists in memory but leaves the received flag set and saves nothing, so a
// later load still finds the earlier entries.
TEST_F(ConversionDataTest, BlankTextEmptiesTheListsOnly) {
    auto record = Load();
    record->SetConversionData(R"({"media_source":"ads"})");
    const std::string saved = Stored();
    fixture_.log.Clear();
    record->SetConversionData(" \t");
    EXPECT_EQ(fixture_.log.Lines(engine::LogLevel::Warning),
              Strings{kPrefix + "Empty conversionData"});
    EXPECT_TRUE(record->CachedKeys().empty());
    EXPECT_TRUE(record->HasReceivedData());
    EXPECT_EQ(Stored(), saved);
}

TEST_F(ConversionDataTest, TimeoutAndReceivedStates) {
    auto waiting = Load();
    // Tracking is held back until either data or a timeout arrives.
    EXPECT_FALSE(waiting->CanTrack());
    waiting->DoTimeout();
    EXPECT_TRUE(waiting->CanTrack());
    EXPECT_FALSE(waiting->HasReceivedData());
    // A second record reads the flag from the store, which shows that DoTimeout saved it.
    EXPECT_TRUE(Load()->HasTimedOut());
    // Data arriving after the timeout still counts as received.
    waiting->SetConversionData(R"({"media_source":"late"})");
    EXPECT_TRUE(waiting->HasReceivedData());
    EXPECT_TRUE(waiting->HasTimedOut());

    // Otherwise the second half would begin with the timed-out record.
    fixture_.store->DeleteKey(ConversionData::STORAGE_KEY);
    auto received = Load();
    received->SetConversionData(R"({"media_source":"ads"})");
    fixture_.log.Clear();
    received->DoTimeout();
    EXPECT_EQ(fixture_.log.Lines(engine::LogLevel::Error),
              Strings{kPrefix + "Trying to timeout conversion data but data was present!"});
    EXPECT_FALSE(received->HasTimedOut());
    // The refused timeout must not reach the store either.
    EXPECT_FALSE(Load()->HasTimedOut());
}

TEST_F(ConversionDataTest, PopulateAddsEntriesAndKeepsEntriesAlreadyPresent) {
    auto record = Load();
    record->SetConversionData(R"({"media_source":"ads","app":"from attribution","campaign":null})");
    EventData map;
    map.Add("app", "from tracker");
    fixture_.log.Clear();
    record->Populate(map);

    EventData expected;
    expected.Add("app", "from tracker");
    expected.Add("media_source", "ads");
    // The stored marker comes back as a real null, not as its text.
    expected.Add("campaign", nullptr);
    EXPECT_EQ(map, expected);
    EXPECT_EQ(fixture_.log.Lines(engine::LogLevel::Warning),
              Strings{kPrefix +
                      "Conversion data key 'app' is already a user property; the conversion entry "
                      "is skipped"});
}

// The list names lack the m_ prefix here, and m_hasConversionData is absent; both are accepted
// without a log line.
TEST_F(ConversionDataTest, ReadsTheEarlierListNames) {
    fixture_.store->SetString(
        ConversionData::STORAGE_KEY,
        R"({"storageKey":"Analytics_Conversion_Data","m_hasTimedout":true,)"
        R"("cachedConversionDataKeys":["a"],"cachedConversionDataValues":["b"]})");
    auto record = Load();
    EXPECT_EQ(record->CachedKeys(), Strings{"a"});
    EXPECT_EQ(record->CachedValues(), Strings{"b"});
    EXPECT_TRUE(record->HasTimedOut());
    EXPECT_TRUE(fixture_.log.Entries().empty());
}

}  // namespace
}  // namespace vantrel::analytics
