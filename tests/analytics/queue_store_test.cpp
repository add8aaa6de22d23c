/*
 * Checks how the queue of pending events is written, read back and repaired. Queues are built with
 * Enqueue, saved or written directly into the store as text, then loaded and compared by names,
 * insert ids, log lines and NeedsSave. Insert ids are stored under a key of their own beside the
 * queue text, which lets the tests change one without the other.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analytics/track_event_cache_data_queue.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/store/stored_settings.h"
#include "support/temp_dir.h"

namespace vantrel::analytics {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::string_view kKey = TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY;
// The whole error line, so that ElementsAre can require exactly this one.
const std::string kCorrupted =
    "<color=#00B6FF>[Analytics Module] </color>Saved data is corrupted, creating new Queue";

class QueueStoreTest : public ::testing::Test {
  protected:
    QueueStoreTest() : store(engine::StoredSettings::Open(dir.Path())) {}

    // Declared before the store, since the constructor opens the store from this path; it is also
    // destroyed after it.
    engine::testing::TempDir dir;
    std::unique_ptr<engine::StoredSettings> store;
    engine::LogCapture log;
};

// Every value is stored as text, including numbers, booleans and null, while the endpoint is a
// bare number, 1 for APPSFLYER.
TEST_F(QueueStoreTest, StoredTextOfOneEventIsExact) {
    TrackEventCacheDataQueue queue;
    EventData data;
    data.Add("level", std::int32_t{3});
    data.Add("hinted", true);
    data.Add("note", nullptr);
    data.Add("say", "\"hi\"");
    EventData user;
    user.Add("app", "Bimbop");
    queue.Enqueue("Level_Won", &data, &user, ETrackingEndpoint::APPSFLYER);
    queue.Save(*store);

    const std::string expected =
        R"({"m_data":[{"eventName":"Level_Won","m_eventDataKeys":["level","hinted","note","say"],)"
        R"("m_eventDataValues":["3","True","__ANALYTICS_MODULE_NULL_VALUE","\"hi\""],)"
        R"("m_userDataKeys":["app"],"m_userDataValues":["Bimbop"],"endPoint":1}]})";
    EXPECT_EQ(store->GetString(kKey), expected);
    // Reading the text back and writing it again changes nothing.
    TrackEventCacheDataQueue loaded = TrackEventCacheDataQueue::Load(*store);
    std::string rewritten;
    loaded.AppendStoredText(rewritten);
    EXPECT_EQ(rewritten, expected);
    EXPECT_THAT(log.Entries(), IsEmpty());
}

// The names and insert ids of a stored queue, oldest first, as a load hands them out.
std::vector<std::pair<std::string, std::string>> LoadedIds(const engine::StoredSettings& store,
                                                           bool* needsSave = nullptr) {
    TrackEventCacheDataQueue queue = TrackEventCacheDataQueue::Load(store);
    // Read straight after the load, before draining changes the queue, so it reports what the load
    // itself decided.
    if (needsSave != nullptr) {
        *needsSave = queue.NeedsSave();
    }
    std::vector<std::pair<std::string, std::string>> ids;
    while (queue.Count() > 0) {
        const TrackEventCacheData& record = queue.Dequeue();
        // Copies the strings because Dequeue returns a reference to a record that the queue
        // reuses.
        ids.emplace_back(record.eventName, record.insertId);
    }
    return ids;
}

TrackEventCacheDataQueue QueueOf(const std::vector<std::string>& names) {
    TrackEventCacheDataQueue queue;
    for (const std::string& name : names) {
        queue.Enqueue(name, nullptr, nullptr, ETrackingEndpoint::AMPLITUDE);
    }
    return queue;
}

// Insert ids follow their records, not their positions: a queue rewritten by something else
// (an earlier version, an edit) hands no event another event's id, which the outbox would take
// for a repeat and drop.
TEST_F(QueueStoreTest, InsertIdsFollowTheirRecordsWhenTheQueueIsRewritten) {
    QueueOf({"A", "B", "C", "D"}).Save(*store);
    const auto saved = LoadedIds(*store);
    ASSERT_EQ(saved.size(), 4u);
    // Another writer sent A and B and queued E and F, leaving the ids as they were.
    std::string rewritten;
    // This text carries no insert ids, so the store now pairs the events C to F with the ids saved
    // for A to D. Both lists have four entries, so matching by count would wrongly give C the id
    // of A.
    QueueOf({"C", "D", "E", "F"}).AppendStoredText(rewritten);
    store->SetString(kKey, rewritten);

    bool needsSave = false;
    const auto loaded = LoadedIds(*store, &needsSave);
    ASSERT_EQ(loaded.size(), 4u);
    // C was third when the ids were saved and is first now, yet it keeps its id.
    EXPECT_EQ(loaded[0], saved[2]);
    EXPECT_EQ(loaded[1], saved[3]);
    for (const auto& fresh : {loaded[2], loaded[3]}) {
        for (const auto& old : saved) {
            EXPECT_NE(fresh.second, old.second) << fresh.first << " inherited " << old.first;
        }
    }
    EXPECT_NE(loaded[2].second, loaded[3].second);
    // The ids of E and F were made during this load. Unless they are saved, they are not in the
    // store for the next launch to find.
    EXPECT_TRUE(needsSave);
}

// Ids written as a plain list by an earlier version are taken by count once, then stored in the
// current form, tied to their records.
TEST_F(QueueStoreTest, AnEarlierPlainIdListIsReadByCountOnceAndRewritten) {
    std::string text;
    QueueOf({"A", "B"}).AppendStoredText(text);
    store->SetString(kKey, text);
    // Written by hand as two bare strings, replacing whatever form the current code would use.
    store->SetString(TrackEventCacheDataQueue::INSERT_IDS_KEY, R"(["id-a","id-b"])");
    TrackEventCacheDataQueue queue = TrackEventCacheDataQueue::Load(*store);
    // The events themselves are intact; the older form of the id list alone asks for a rewrite.
    EXPECT_TRUE(queue.NeedsSave());
    queue.Save(*store);
    // Compares only the start: the list now holds objects, and the first carries id-a. The rest of
    // each object is left open.
    EXPECT_EQ(
        store->GetString(TrackEventCacheDataQueue::INSERT_IDS_KEY).rfind(R"([{"id":"id-a",)", 0),
        0u)
        << store->GetString(TrackEventCacheDataQueue::INSERT_IDS_KEY);
    bool needsSave = true;
    EXPECT_EQ(LoadedIds(*store, &needsSave),
              (std::vector<std::pair<std::string, std::string>>{{"A", "id-a"}, {"B", "id-b"}}));
    // After the rewrite the ids are in the current form, so a further load has nothing to save.
    EXPECT_FALSE(needsSave);
}

TEST_F(QueueStoreTest, SentRecordsAreReusedAndNeverStored) {
    TrackEventCacheDataQueue queue;
    queue.Enqueue("A", nullptr, nullptr, ETrackingEndpoint::AMPLITUDE);
    // Kept as an address only, to compare with the record handed out later.
    const TrackEventCacheData* sent = &queue.Dequeue();
    // With A already taken out, its record is free, and this call refills it for B.
    queue.Enqueue("B", nullptr, nullptr, ETrackingEndpoint::FIREBASE);
    EXPECT_EQ(queue.EventNames(), std::vector<std::string>{"B"});
    EXPECT_EQ(&queue.Dequeue(), sent) << "the pooled record was refilled";
    queue.Save(*store);
    // Both events were dequeued before the save, so neither may appear although their record still
    // exists in the pool.
    EXPECT_EQ(store->GetString(kKey), R"({"m_data":[]})");
}

// A row describes one of three outcomes: corrupted means the whole text is unusable, a filled
// dropped list means that single events were left out, and neither means a silent load.
struct StoredTextCase {
    std::string name;
    std::string text;
    std::vector<std::string> events;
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
        EXPECT_THAT(log.Lines(engine::LogLevel::Error), ElementsAre(kCorrupted));
        // The warning before it says which key and member did not read.
        const auto warnings = log.Lines(engine::LogLevel::Warning);
        // Must stop the test here, because the next line reads the first warning.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], ::testing::HasSubstr("'Analytics_Events_To_Track'"));
        // The next save replaces the unusable text.
        queue.Save(*store);
        EXPECT_EQ(store->GetString(kKey), R"({"m_data":[]})");
    } else if (!c.dropped.empty()) {
        const auto errors = log.Lines(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), c.dropped.size());
        for (std::size_t i = 0; i < errors.size(); ++i) {
            // For a row holding "0 'A'" the line must contain "pending event 0 'A' dropped: member
            // 'm_data[", so it names both the event and the place that did not read.
            EXPECT_THAT(errors[i], ::testing::HasSubstr("pending event " + c.dropped[i] +
                                                        " dropped: member 'm_data["));
        }
        EXPECT_TRUE(queue.NeedsSave()) << "the next launch should not meet them again";
    } else {
        EXPECT_THAT(log.Entries(), IsEmpty());
    }
}

const std::string kOneEvent =
    R"({"m_data":[{"eventName":"A","m_eventDataKeys":["k"],"m_eventDataValues":["v"],)"
    R"("m_userDataKeys":[],"m_userDataValues":[],"endPoint":0}]})";

// Faults in the text as a whole, such as 1e999 beyond the range of a double, lose the queue, while
// a wrong type or unequal lists inside one event lose only that event. Positions count in the
// stored list: C is reported as 2 although A was dropped before it. C has keys but no value list,
// which counts as one against none. The row names become test names, so they must be unique and
// free of spaces.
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

// The four lists use names without the m_ prefix and must still fill the record, with the null
// marker read as null.
TEST_F(QueueStoreTest, EarlierListNamesLoadWithTheirValues) {
    store->SetString(kKey, R"({"m_data":[{"eventName":"A","eventDataKeys":["k","n"],)"
                           R"("eventDataValues":["v","__ANALYTICS_MODULE_NULL_VALUE"],)"
                           R"("userDataKeys":["u"],"userDataValues":["1"],"endPoint":2}]})");
    TrackEventCacheDataQueue queue = TrackEventCacheDataQueue::Load(*store);
    ASSERT_EQ(queue.Count(), 1u);
    // The reference is read in full before anything else is enqueued, since a later Enqueue may
    // refill the same record.
    const TrackEventCacheData& record = queue.Dequeue();
    EventData events;
    EventData user;
    record.ReadEventData(events);
    record.ReadUserData(user);
    // Ties the stored number 2 to FIREBASE, so renumbering the endpoints would misread queues
    // already saved.
    EXPECT_EQ(record.endPoint, ETrackingEndpoint::FIREBASE);
    EXPECT_EQ(*events.Find("k"), EventValue("v"));
    EXPECT_TRUE(events.Find("n")->IsNull());
    EXPECT_EQ(*user.Find("u"), EventValue("1"));
}

}  // namespace
}  // namespace vantrel::analytics
