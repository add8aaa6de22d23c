/*
 * Pins the stored text of the pending queue and what loading does with text that is damaged,
 * incomplete or written with earlier member names. Text that is unusable as a whole gives an empty
 * queue with one warning and one error, while a single unreadable event is left out with its own
 * error and its neighbours stay. Tests put text under kKey by hand or through Save, load it, and
 * compare event names, stored text and captured log lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analytics/track_event_cache_data_queue.h"
#include "engine/log/log.h"
#include "engine/store/stored_settings.h"
#include "support/temp_dir.h"

namespace vantrel::analytics {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::string_view kKey = TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY;
const std::string kCorrupted =
    "<color=#00B6FF>[Analytics Module] </color>Saved data is corrupted, creating new Queue";

class QueueStoreTest : public ::testing::Test {
  protected:
    QueueStoreTest() : store(engine::StoredSettings::Open(dir.Path())) {}

    // Must stay declared before the store: members are built in this order, so the directory
    // exists when the store opens in it, and is destroyed after the store.
    engine::testing::TempDir dir;
    std::unique_ptr<engine::StoredSettings> store;
    engine::LogCapture log;
};

TEST_F(QueueStoreTest, StoredTextOfOneEventIsExact) {
    TrackEventCacheDataQueue queue;
    EventData data;
    // The four values cover the conversions to text: 3 becomes "3", true becomes "True", null
    // becomes the marker, and the quotes in "hi" are escaped.
    data.Add("level", std::int32_t{3});
    data.Add("hinted", true);
    data.Add("note", nullptr);
    data.Add("say", "\"hi\"");
    EventData user;
    user.Add("app", "Bimbop");
    queue.Enqueue("Level_Won", &data, &user, ETrackingEndpoint::APPSFLYER);
    queue.Save(*store);

    // Keys and values are parallel lists, so the order of Add is part of the format. The endPoint
    // of 1 is the number of APPSFLYER, as passed to Enqueue.
    const std::string expected =
        R"({"m_data":[{"eventName":"Level_Won","m_eventDataKeys":["level","hinted","note","say"],)"
        R"("m_eventDataValues":["3","True","__ANALYTICS_MODULE_NULL_VALUE","\"hi\""],)"
        R"("m_userDataKeys":["app"],"m_userDataValues":["Bimbop"],"endPoint":1}]})";
    EXPECT_EQ(store->GetString(kKey), expected);
    // Reading the text back and writing it again changes nothing.
    TrackEventCacheDataQueue loaded = TrackEventCacheDataQueue::Load(*store);
    std::string rewritten;
    // Appends to its argument, so the text has to start out empty for the comparison.
    loaded.AppendStoredText(rewritten);
    EXPECT_EQ(rewritten, expected);
    EXPECT_THAT(log.Entries(), IsEmpty());
}

TEST_F(QueueStoreTest, SentRecordsAreReusedAndNeverStored) {
    TrackEventCacheDataQueue queue;
    queue.Enqueue("A", nullptr, nullptr, ETrackingEndpoint::AMPLITUDE);
    // Kept for its address alone: the record returns to the pool, and the next Enqueue overwrites
    // its contents.
    const TrackEventCacheData* sent = &queue.Dequeue();
    queue.Enqueue("B", nullptr, nullptr, ETrackingEndpoint::FIREBASE);
    EXPECT_EQ(queue.EventNames(), std::vector<std::string>{"B"});
    EXPECT_EQ(&queue.Dequeue(), sent) << "the pooled record was refilled";
    queue.Save(*store);
    EXPECT_EQ(store->GetString(kKey), R"({"m_data":[]})");
}

struct StoredTextCase {
    std::string name;
    std::string text;
    std::vector<std::string> events;
    // Means the text as a whole was unusable. The test looks at the dropped events just when this
    // is false, so a case sets one or the other.
    bool corrupted;
    // For each event left out: "<position> '<name>'" as its error line gives them.
    std::vector<std::string> dropped = {};
};

class QueueStoredKeyTest : public QueueStoreTest,
                           public ::testing::WithParamInterface<StoredTextCase> {};

TEST_P(QueueStoredKeyTest, LoadsOrStartsAfreshWithTheLogLines) {
    const StoredTextCase& c = GetParam();
    store->SetString(kKey, c.text);
    TrackEventCacheDataQueue queue = TrackEventCacheDataQueue::Load(*store);

    EXPECT_EQ(queue.EventNames(), c.events);
    if (c.corrupted) {
        // The exact match also rules out error lines for single events when the whole text is
        // rejected.
        EXPECT_THAT(log.Lines(engine::LogLevel::Error), ElementsAre(kCorrupted));
        // The warning before it says which key and member did not read.
        const auto warnings = log.Lines(engine::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], ::testing::HasSubstr("'Analytics_Events_To_Track'"));
        // The next save replaces the unusable text.
        queue.Save(*store);
        EXPECT_EQ(store->GetString(kKey), R"({"m_data":[]})");
    } else if (!c.dropped.empty()) {
        const auto errors = log.Lines(engine::LogLevel::Error);
        // The loop pairs error i with dropped entry i, so the counts must agree and the entries
        // must be listed in stored order.
        ASSERT_EQ(errors.size(), c.dropped.size());
        for (std::size_t i = 0; i < errors.size(); ++i) {
            // For "2 'C'" the line has to contain "pending event 2 'C' dropped: member 'm_data[".
            // Positions start at 0 and count the dropped events too.
            EXPECT_THAT(errors[i], ::testing::HasSubstr("pending event " + c.dropped[i] +
                                                        " dropped: member 'm_data["));
        }
        EXPECT_TRUE(queue.NeedsSave()) << "the next launch should not meet them again";
    } else {
        EXPECT_THAT(log.Entries(), IsEmpty());
    }
}

// A well-formed event with its lists filled in pairs. Half of this text is the Truncated case,
// where the JSON breaks off unclosed.
const std::string kOneEvent =
    R"({"m_data":[{"eventName":"A","m_eventDataKeys":["k"],"m_eventDataValues":["v"],)"
    R"("m_userDataKeys":[],"m_userDataValues":[],"endPoint":0}]})";

// Text that does not parse, or whose outer shape is wrong, is corrupted; a fault inside one event
// drops that event. NumberBeyondRange sits inside an event yet spoils everything, as 1e999
// overflows a double, whereas an endPoint of "0" as text costs just its event. A missing list
// counts as empty: "C" with one key and no values is dropped, but "A" with no lists at all loads.
// An event whose name cannot be read is reported by position alone.
INSTANTIATE_TEST_SUITE_P(
    BadText, QueueStoredKeyTest,
    ::testing::Values(
        StoredTextCase{"Empty", "", {}, false}, StoredTextCase{"EmptyObject", "{}", {}, false},
        StoredTextCase{"Valid", kOneEvent, {"A"}, false},
        StoredTextCase{
            "MissingMembersKeepFreshValues", R"({"m_data":[{"eventName":"A"}]})", {"A"}, false},
        StoredTextCase{"Garbage", "not json at all", {}, true},
        StoredTextCase{"Truncated", kOneEvent.substr(0, kOneEvent.size() / 2), {}, true},
        StoredTextCase{
            "NumberBeyondRange", R"({"m_data":[{"eventName":"A","endPoint":1e999}]})", {}, true},
        StoredTextCase{"NotAnObject", R"([{"eventName":"A"}])", {}, true},
        StoredTextCase{"EventsNotAList", R"({"m_data":{"eventName":"A"}})", {}, true},
        StoredTextCase{"NameNotText",
                       R"({"m_data":[{"eventName":"A"},{"eventName":5},{"eventName":"C"}]})",
                       {"A", "C"},
                       false,
                       {"1 without a readable name"}},
        StoredTextCase{"EventNotAnObject",
                       R"({"m_data":[{"eventName":"A"},7,{"eventName":"C"}]})",
                       {"A", "C"},
                       false,
                       {"1 without a readable name"}},
        StoredTextCase{"ValueNotText",
                       R"({"m_data":[{"eventName":"A","m_eventDataKeys":["k"],)"
                       R"("m_eventDataValues":[3]},{"eventName":"B"}]})",
                       {"B"},
                       false,
                       {"0 'A'"}},
        StoredTextCase{"EndpointNotANumber",
                       R"({"m_data":[{"eventName":"A","endPoint":"0"}]})",
                       {},
                       false,
                       {"0 'A'"}},
        StoredTextCase{"EventListsOfUnequalLength",
                       R"({"m_data":[{"eventName":"A","m_eventDataKeys":["k","l"],)"
                       R"("m_eventDataValues":["v"]},{"eventName":"B"},{"eventName":"C",)"
                       R"("m_eventDataKeys":["k"]}]})",
                       {"B"},
                       false,
                       {"0 'A'", "2 'C'"}},
        StoredTextCase{"UserListsOfUnequalLength",
                       R"({"m_data":[{"eventName":"A"},{"eventName":"B","m_userDataKeys":[],)"
                       R"("m_userDataValues":["v"]},{"eventName":"C"}]})",
                       {"A", "C"},
                       false,
                       {"1 'B'"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(QueueStoreTest, EarlierListNamesLoadWithTheirValues) {
    // These list names lack the "m_" prefix of the current format and must still be read, or
    // events saved under them would lose their data.
    store->SetString(kKey, R"({"m_data":[{"eventName":"A","eventDataKeys":["k","n"],)"
                           R"("eventDataValues":["v","__ANALYTICS_MODULE_NULL_VALUE"],)"
                           R"("userDataKeys":["u"],"userDataValues":["1"],"endPoint":2}]})");
    TrackEventCacheDataQueue queue = TrackEventCacheDataQueue::Load(*store);
    ASSERT_EQ(queue.Count(), 1u);
    const TrackEventCacheData& record = queue.Dequeue();
    EventData events;
    EventData user;
    record.ReadEventData(events);
    record.ReadUserData(user);
    // Shows that the stored 2 stands for FIREBASE, so renumbering the enum would send stored
    // events to another service.
    EXPECT_EQ(record.endPoint, ETrackingEndpoint::FIREBASE);
    EXPECT_EQ(*events.Find("k"), EventValue("v"));
    // The marker turns back into a null value under a key that is present, which differs from a
    // key that is not found.
    EXPECT_TRUE(events.Find("n")->IsNull());
    // Values are stored as text and their type is not restored, so "1" comes back as text and not
    // as a number.
    EXPECT_EQ(*user.Find("u"), EventValue("1"));
}

}  // namespace
}  // namespace vantrel::analytics
