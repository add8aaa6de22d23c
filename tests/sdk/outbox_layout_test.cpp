// The outbox's layout and upkeep: an outbox of the earlier layout keeps every event, sequences
// are never given twice, appends never checkpoint, and totals follow other processes' changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "bimbop/engine/log/log.h"
#include "bimbop/sdk/outbox.h"
#include "sdk/outbox_names.h"
#include "support/run_sql.h"
#include "support/temp_dir.h"

namespace sdk {
namespace {

using sdk::testing::Names;
using ::testing::ElementsAre;

OutboxEvent Event(const std::string& name, bool fresh = false) {
    OutboxEvent event;
    event.service = "amplitude";
    event.insertId = "id-" + name;
    event.freshInsertId = fresh;
    event.eventType = name;
    event.timeMs = 1000;
    event.sessionId = 7;
    event.body = "{\"n\":\"" + name + "\"}";
    return event;
}

using engine::testing::RunSql;

TEST(OutboxLayoutTest, AnOutboxOfTheEarlierLayoutKeepsEveryEventAndItsDuplicateCheck) {
    engine::testing::TempDir dir;
    const auto file = dir.Path() / Outbox::kFileName;
    // The layout as the previous version wrote it; event 2 was uploaded and deleted, and so
    // was 4, the newest, whose sequence must not be given again.
    RunSql(file,
           "PRAGMA journal_mode=WAL;"
           "CREATE TABLE events(seq INTEGER PRIMARY KEY AUTOINCREMENT, service TEXT NOT NULL, "
           "insert_id TEXT NOT NULL UNIQUE, event_type TEXT NOT NULL, time_ms INTEGER NOT NULL, "
           "session_id INTEGER NOT NULL, body TEXT NOT NULL, attempts INTEGER NOT NULL DEFAULT "
           "0, last_result TEXT NOT NULL DEFAULT '');"
           "CREATE INDEX events_by_service ON events(service, seq);"
           "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
           "INSERT INTO meta VALUES('appsflyer_install_id', 'kept');"
           "INSERT INTO events(service, insert_id, event_type, time_ms, session_id, body, "
           "attempts, last_result) VALUES"
           "('amplitude', 'id-a', 'a', 1, 7, '{}', 2, '503'),"
           "('amplitude', 'id-gone', 'gone', 1, 7, '{}', 0, ''),"
           "('appsflyer', 'id-x', 'x', 1, 7, '{}', 0, ''),"
           "('amplitude', 'id-newest', 'newest', 1, 7, '{}', 0, '');"
           "DELETE FROM events WHERE seq IN (2, 4);");
    engine::LogCapture log;
    auto outbox = Outbox::Open(dir.Path(), {}, UpkeepRunner::Caller);

    const auto all = outbox->All();
    ASSERT_THAT(Names(all), ElementsAre("a", "x"));
    EXPECT_EQ(all[0].sequence, 1);
    EXPECT_EQ(all[0].attempts, 2);
    EXPECT_EQ(all[0].lastResult, "503");
    EXPECT_EQ(outbox->GetValue("appsflyer_install_id"), "kept");
    // The ids kept are still checked: an event handed over again is not written twice.
    outbox->Append(Event("a"));
    outbox->Append(Event("b"));
    const auto after = outbox->All();
    ASSERT_THAT(Names(after), ElementsAre("a", "x", "b"));
    EXPECT_EQ(after[2].sequence, 5);
    EXPECT_EQ(outbox->Count("amplitude"), 2u);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "moved aside"));
}

TEST(OutboxLayoutTest, SequencesGoOnFromTheHighestEverGivenAfterTheNewestAreDeleted) {
    engine::testing::TempDir dir;
    {
        auto outbox = Outbox::Open(dir.Path(), {}, UpkeepRunner::Caller);
        outbox->Append(Event("a", true));
        outbox->Append(Event("b", true));
        const auto all = outbox->All();
        ASSERT_TRUE(outbox->Remove({all[0].sequence, all[1].sequence}));
        outbox->Append(Event("c", true));
        EXPECT_EQ(outbox->All().at(0).sequence, 3);
    }
    auto outbox = Outbox::Open(dir.Path(), {}, UpkeepRunner::Caller);
    ASSERT_TRUE(outbox->Remove({3}));
    outbox->Append(Event("d"));
    EXPECT_EQ(outbox->All().at(0).sequence, 4);
    // Handed over again: moved into the file once.
    outbox->Append(Event("d"));
    EXPECT_THAT(Names(outbox->All()), ElementsAre("d"));
    EXPECT_EQ(outbox->Count("amplitude"), 1u);
}

TEST(OutboxLayoutTest, AppendsLeaveTheCheckpointToTheUpkeep) {
    engine::testing::TempDir dir;
    auto outbox = Outbox::Open(dir.Path(), {}, UpkeepRunner::Caller);
    const auto file = outbox->FilePath();
    const auto before = std::filesystem::file_size(file);
    // Far more log pages than SQLite's automatic checkpoint would allow.
    for (int i = 0; i < 3000; ++i) {
        OutboxEvent event = Event(std::to_string(i), true);
        event.body = std::string(2000, 'x');
        outbox->Append(event);
    }
    EXPECT_EQ(std::filesystem::file_size(file), before);
    outbox->Maintain();
    EXPECT_GT(std::filesystem::file_size(file), before + 3000u * 2000u);
    EXPECT_EQ(outbox->Count("amplitude"), 3000u);
}

TEST(OutboxLayoutTest, TotalsAreCountedAgainWhenAnotherProcessChangedTheFile) {
    engine::testing::TempDir dir;
    auto outbox = Outbox::Open(dir.Path(), {10, 1u << 20}, UpkeepRunner::Caller);
    outbox->Append(Event("a"));
    {
        // Another process records into the same file.
        auto other = Outbox::Open(dir.Path(), {10, 1u << 20}, UpkeepRunner::Caller);
        for (int i = 0; i < 12; ++i) {
            other->Append(Event("other" + std::to_string(i)));
        }
    }
    EXPECT_EQ(outbox->Count("amplitude"), 1u);
    engine::LogCapture log;
    outbox->Maintain();
    // 13 waiting over a limit of 10: back to the limit, the oldest first.
    EXPECT_EQ(outbox->Count("amplitude"), 10u);
    EXPECT_EQ(Names(outbox->All()).front(), "other2");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped the 3 oldest events"));
}

}  // namespace
}  // namespace sdk
