#include "bimbop/engine/json/json_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace engine {
namespace {

enum class Endpoint : std::int32_t { First = 0, Second = 1 };

struct Entry {
    std::string name;
    std::vector<std::string> keys;
    Endpoint endpoint = Endpoint::First;

    bool operator==(const Entry&) const = default;
    // The first argument of JsonField is the name written; Alias adds a further name that is
    // accepted on reading only.
    static constexpr auto JsonFields() {
        return std::tuple{JsonField("name", &Entry::name),
                          JsonField("keys", &Entry::keys).Alias("oldKeys"),
                          JsonField("endpoint", &Entry::endpoint)};
    }
};

struct Inner {
    std::int32_t level = 3;
    std::string label = "fresh";

    bool operator==(const Inner&) const = default;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField("level", &Inner::level), JsonField("label", &Inner::label)};
    }
};

// Declared out of alphabetical order, and with non-zero fresh values, so that a sorted
// writer or a reader that resets missing members shows up.
struct Sample {
    std::string title = "untitled";
    std::int32_t count = 7;
    std::int64_t big = 0;
    bool flag = true;
    std::vector<std::string> tags{"default"};
    Inner inner;
    std::vector<Entry> entries;

    // Compares every data member, listed in JsonFields or not, so a member forgotten there fails
    // the round trip once a test gives it a value other than its fresh one.
    bool operator==(const Sample&) const = default;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField("title", &Sample::title),
                          JsonField("count", &Sample::count).Alias("cnt").Alias("number"),
                          JsonField("big", &Sample::big),
                          JsonField("flag", &Sample::flag),
                          JsonField("tags", &Sample::tags),
                          JsonField("inner", &Sample::inner),
                          JsonField("entries", &Sample::entries)};
    }
};

Sample ReadSample(std::string_view text) {
    auto result = FromJson<Sample>(text);
    EXPECT_TRUE(result.ok()) << text << " -> " << result.error();
    // EXPECT does not leave the function and value() throws on a failed result, so a failure
    // yields a fresh Sample and the caller's own checks still run.
    return result.ok() ? std::move(result).value() : Sample{};
}

TEST(JsonRecordTest, WritesCompactJsonInDeclarationOrder) {
    Sample sample;
    sample.title = "Level";
    sample.count = -12;
    // Needs more digits than a double holds, so a detour through floating point would change the
    // text.
    sample.big = std::numeric_limits<std::int64_t>::max();
    sample.flag = false;
    sample.tags = {"a", "b"};
    sample.inner = {9, "deep"};
    sample.entries = {{"first", {"k1", "k2"}, Endpoint::Second}, {"second", {}, Endpoint::First}};
    EXPECT_EQ(ToJson(sample),
              R"({"title":"Level","count":-12,"big":9223372036854775807,"flag":false,)"
              R"("tags":["a","b"],"inner":{"level":9,"label":"deep"},)"
              R"("entries":[{"name":"first","keys":["k1","k2"],"endpoint":1},)"
              R"({"name":"second","keys":[],"endpoint":0}]})");
}

TEST(JsonRecordTest, ReadingBackGivesEveryValueIncludingLimits) {
    Sample sample;
    sample.title = "";
    sample.count = std::numeric_limits<std::int32_t>::min();
    sample.big = std::numeric_limits<std::int64_t>::min();
    // The fresh list holds one element, so reading an empty array has to replace the list, not
    // append to it.
    sample.tags = {};
    sample.inner = {std::numeric_limits<std::int32_t>::max(), "x"};
    // Enumerations travel as their number, whether or not it names an enumerator.
    sample.entries = {{"e", {"only"}, static_cast<Endpoint>(7)}};
    EXPECT_EQ(ReadSample(ToJson(sample)), sample);
}

TEST(JsonRecordTest, StringsAreEscapedAndInvalidUtf8IsReplaced) {
    struct Case {
        std::string text;
        std::string json;
        // Differs from text where the bytes are not valid UTF-8: the replacement is what gets
        // written, and the original bytes cannot be recovered.
        std::string read_back;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    // Each byte outside a valid sequence becomes its own U+FFFD: the cut-off E2 82 gives two, the
    // overlong C0 AF two, the surrogate ED A0 80 three, and F4 90 80 80, past U+10FFFF, four. The
    // explicit length 6 keeps the embedded NUL, which would otherwise end the string. The literal
    // is split before b because b is a hex digit and would extend the escape.
    const std::vector<Case> cases = {
        {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")", "say \"hi\" \\ bye"},
        {"line\nnext\ttab\r\b\f", R"("line\nnext\ttab\r\b\f")", "line\nnext\ttab\r\b\f"},
        {std::string("nul\0\x01\x1f", 6), R"("nul\u0000\u0001\u001f")",
         std::string("nul\0\x01\x1f", 6)},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         "\"a" + replacement + "b\"", "a" + replacement + "b"},
        {"cut\xE2\x82", "\"cut" + replacement + replacement + "\"",
         "cut" + replacement + replacement},
        {"\xC0\xAF", "\"" + replacement + replacement + "\"", replacement + replacement},
        {"\xED\xA0\x80", "\"" + replacement + replacement + replacement + "\"",
         replacement + replacement + replacement},
        {"\xF4\x90\x80\x80!", "\"" + replacement + replacement + replacement + replacement + "!\"",
         replacement + replacement + replacement + replacement + "!"},
    };
    for (const Case& c : cases) {
        Inner inner{1, c.text};
        const std::string json = ToJson(inner);
        EXPECT_EQ(json, R"({"level":1,"label":)" + c.json + "}") << c.text;
        const auto read = FromJson<Inner>(json);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(read.value().label, c.read_back);
    }
}

TEST(JsonRecordTest, MissingMembersKeepFreshValuesAndUnknownOnesAreIgnored) {
    const Sample read =
        ReadSample(R"({"count":2,"extra":{"deep":[1,{"x":null}]},"inner":{"level":9},"zz":1.5})");
    // The text gave only count and inner.level, so a nested object is filled in member by member
    // too: inner.label stays at its fresh value.
    Sample expected;
    expected.count = 2;
    expected.inner.level = 9;
    EXPECT_EQ(read, expected);
    EXPECT_EQ(ReadSample("{}"), Sample{});
}

TEST(JsonRecordTest, EarlierNamesAreReadButTheMainNameWinsAndIsWritten) {
    EXPECT_EQ(ReadSample(R"({"cnt":5})").count, 5);
    EXPECT_EQ(ReadSample(R"({"number":6})").count, 6);
    // The main name stands between two aliases, so neither the first nor the last position
    // decides; 4 wins by name.
    EXPECT_EQ(ReadSample(R"({"cnt":5,"count":4,"number":6})").count, 4);
    const Sample with_entry = ReadSample(R"({"entries":[{"oldKeys":["k"]}]})");
    ASSERT_EQ(with_entry.entries.size(), 1u);
    EXPECT_EQ(with_entry.entries[0].keys, std::vector<std::string>{"k"});
    EXPECT_NE(ToJson(with_entry).find(R"("keys":["k"])"), std::string::npos);
    EXPECT_EQ(ToJson(with_entry).find("oldKeys"), std::string::npos);
}

TEST(JsonRecordTest, FailuresAreValuesNamingTheMember) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Messages give the main name even when an alias was read, and the path grows with nesting, as
    // in entries[1].endpoint. Two limits are tested one step outside: -2147483649 is just below
    // the 32-bit minimum and 9223372036854775808 just above the 64-bit maximum. A number written
    // with a fraction is refused even when it is whole, as 2.0 is.
    const std::vector<Case> cases = {
        {R"({"count":"3"})", "member 'count': expected integer, got string"},
        {R"({"cnt":"3"})", "member 'count': expected integer, got string"},
        {R"({"count":3000000000})",
         "member 'count': expected 32-bit integer, got number 3000000000"},
        {R"({"count":-2147483649})",
         "member 'count': expected 32-bit integer, got number -2147483649"},
        {R"({"count":1.5})", "member 'count': expected integer, got number 1.5"},
        {R"({"count":2.0})", "member 'count': expected integer, got number 2.0"},
        {R"({"big":9223372036854775808})",
         "member 'big': expected 64-bit integer, got number 9223372036854775808"},
        {R"({"title":null})", "member 'title': expected string, got null"},
        {R"({"flag":1})", "member 'flag': expected boolean, got number 1"},
        {R"({"tags":"a"})", "member 'tags': expected array, got string"},
        {R"({"tags":["a",2]})", "member 'tags[1]': expected string, got number 2"},
        {R"({"inner":[]})", "member 'inner': expected object, got array"},
        {R"({"inner":{"level":true}})", "member 'inner.level': expected integer, got boolean"},
        {R"({"entries":[{"name":"a"},{"endpoint":"x"}]})",
         "member 'entries[1].endpoint': expected integer, got string"},
        {R"({"entries":[{"keys":[[]]}]})",
         "member 'entries[0].keys[0]': expected string, got array"},
        {"[1,2]", "top level: expected object, got array"},
        {"\"text\"", "top level: expected object, got string"},
    };
    for (const Case& c : cases) {
        const auto result = FromJson<Sample>(c.text);
        EXPECT_FALSE(result.ok()) << c.text;
        EXPECT_EQ(result.error(), c.error) << c.text;
        EXPECT_THROW(static_cast<void>(result.value()), std::logic_error) << c.text;
    }
}

TEST(JsonRecordTest, UnreadableTextIsAFailureValue) {
    // Invalid UTF-8 is refused on reading although the writer replaces it. 2e423 follows the JSON
    // grammar but exceeds the range of a double.
    for (const std::string text : {"", "not json", R"({"title":"a")", "{\"title\":\"\xFF\"}",
                                   R"({"title":"a"} trailing)", R"({"count":2e423})"}) {
        const auto result = FromJson<Sample>(text);
        EXPECT_FALSE(result.ok()) << text;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the rest of the message open.
        EXPECT_EQ(result.error().rfind("unreadable JSON: ", 0), 0u) << result.error();
    }
}

// A stored record behind an abstract base whose member is listed by each derived record.
class StoredRecord {
  public:
    virtual ~StoredRecord() = default;
    virtual bool IsValid() const = 0;
    std::string storageKey;

  protected:
    // Protected, so that derived records can splice these fields into their own list.
    static constexpr auto BaseJsonFields() {
        return std::tuple{JsonField("storageKey", &StoredRecord::storageKey)};
    }
};

class CounterRecord : public StoredRecord {
  public:
    bool IsValid() const override { return sessions_ >= 0; }
    std::int32_t Sessions() const { return sessions_; }
    void SetSessions(std::int32_t sessions) { sessions_ = sessions; }

    // The base fields come first and so are written first. Inside the class the private sessions_
    // may be named, and the resulting member pointer can then be used by code outside it.
    static constexpr auto JsonFields() {
        return std::tuple_cat(BaseJsonFields(),
                              std::tuple{JsonField("sessions", &CounterRecord::sessions_)});
    }

  private:
    std::int32_t sessions_ = 0;
};

struct SharedBase {
    virtual ~SharedBase() = default;
    std::string id = "base";
};

struct VirtuallyDerived : virtual SharedBase {
    std::int32_t level = 0;
    static constexpr auto JsonFields() {
        // A pointer to a member of a virtual base cannot be converted to a pointer to a member of
        // the derived class, so this field has to keep its SharedBase type and be applied to the
        // object through that base.
        return std::tuple{JsonField("id", &SharedBase::id),
                          JsonField("level", &VirtuallyDerived::level)};
    }
};

TEST(JsonRecordTest, DerivedRecordsListBaseMembersFirst) {
    CounterRecord record;
    record.storageKey = "Counter_Key";
    record.SetSessions(4);
    const std::string json = ToJson(record);
    EXPECT_EQ(json, R"({"storageKey":"Counter_Key","sessions":4})");
    // The members stand in the opposite order to JsonFields, which reading by name has to accept.
    auto read = FromJson<CounterRecord>(R"({"sessions":-1,"storageKey":"Other"})");
    ASSERT_TRUE(read.ok()) << read.error();
    const StoredRecord& as_base = read.value();
    EXPECT_EQ(as_base.storageKey, "Other");
    // The read succeeded with -1, so judging the values is left to the caller.
    EXPECT_FALSE(as_base.IsValid());

    VirtuallyDerived derived;
    derived.id = "shared";
    derived.level = 2;
    EXPECT_EQ(ToJson(derived), R"({"id":"shared","level":2})");
    const auto derived_read = FromJson<VirtuallyDerived>(R"({"level":5})");
    ASSERT_TRUE(derived_read.ok()) << derived_read.error();
    EXPECT_EQ(derived_read.value().id, "base");
    EXPECT_EQ(derived_read.value().level, 5);
}

TEST(JsonRecordTest, AppendJsonAddsToTheBufferItIsGiven) {
    std::string buffer = "prefix:";
    // The text already in the buffer stays in front; nothing is cleared.
    AppendJson(Inner{}, buffer);
    EXPECT_EQ(buffer, R"(prefix:{"level":3,"label":"fresh"})");
}

}  // namespace
}  // namespace engine
