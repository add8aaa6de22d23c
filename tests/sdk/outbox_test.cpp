/*
 * Drives an Outbox in a fresh temporary directory and checks what it keeps, hands out and drops.
 * Events go in through Append and come back through Oldest for one service or All across services;
 * the sequences read there are what Remove and NoteAttempt take. The trimming test opens with
 * UpkeepRunner::Caller and calls Maintain itself, so it decides when events may be dropped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "bimbop/engine/log/log.h"
#include "bimbop/sdk/outbox.h"
#include "sdk/outbox_names.h"
#include "support/temp_dir.h"

namespace sdk {
namespace {

using sdk::testing::Names;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The insert id is derived from the name, so names must differ within a test: an event handed over
// again under an id still held is not written twice. The length of the body is what the byte
// budgets and limits below are measured against.
OutboxEvent Event(const std::string& name, std::string body = "{}",
                  const std::string& service = "amplitude") {
    OutboxEvent event;
    event.service = service;
    event.insertId = "id-" + name;
    event.eventType = name;
    event.timeMs = 1000;
    event.sessionId = 7;
    event.body = std::move(body);
    return event;
}

TEST(OutboxTest, KeepsEventsInOrderPerServiceAcrossReopening) {
    engine::testing::TempDir dir;
    {
        // This scope closes the first outbox before the second opens, so what is read afterwards
        // came from the file.
        auto outbox = Outbox::Open(dir.Path());
        ASSERT_TRUE(outbox->Append(Event("a")));
        ASSERT_TRUE(outbox->Append(Event("x", "{}", "appsflyer")));
        ASSERT_TRUE(outbox->Append(Event("b")));
        ASSERT_TRUE(outbox->Append(Event("c")));
        ASSERT_TRUE(outbox->SetValue("key", "value"));
    }
    auto outbox = Outbox::Open(dir.Path());
    EXPECT_EQ(outbox->Count("amplitude"), 3u);
    EXPECT_EQ(outbox->Count("appsflyer"), 1u);
    // The count of 2 is what stops this call, as two bodies of 2 bytes are far below the budget of
    // 1000. The appsflyer event x lies between a and b and is passed over.
    const auto oldest = outbox->Oldest("amplitude", 2, 1000);
    EXPECT_THAT(Names(oldest), ElementsAre("a", "b"));
    EXPECT_EQ(oldest[0].insertId, "id-a");
    EXPECT_EQ(oldest[0].sessionId, 7);

    // With a removed, All gives x, b, c across both services, so b, whose attempt is noted next,
    // is at index 1.
    ASSERT_TRUE(outbox->Remove({oldest[0].sequence}));
    outbox->NoteAttempt({oldest[1].sequence}, "503");
    EXPECT_THAT(Names(outbox->All()), ElementsAre("x", "b", "c"));
    EXPECT_EQ(outbox->All()[1].attempts, 1);
    EXPECT_EQ(outbox->All()[1].lastResult, "503");
    EXPECT_EQ(outbox->GetValue("key"), "value");
    // A stored value wins over the one passed in; the argument is kept and returned only for a key
    // that has none.
    EXPECT_EQ(outbox->GetOrSetValue("key", "other"), "value");
    EXPECT_EQ(outbox->GetOrSetValue("new", "first"), "first");
}

TEST(OutboxTest, OldestStopsAtTheByteBudgetButAlwaysGivesTheOldest) {
    engine::testing::TempDir dir;
    auto outbox = Outbox::Open(dir.Path());
    outbox->Append(Event("big", std::string(500, 'x')));
    outbox->Append(Event("small", std::string(100, 'x')));
    // The 500 bytes of big exceed the budget of 100, yet it is returned alone. Were it held back,
    // an event larger than the budget would block those behind it.
    EXPECT_THAT(Names(outbox->Oldest("amplitude", 10, 100)), ElementsAre("big"));
    // 500 + 100 meets the budget of 600 exactly, so the bound is inclusive.
    EXPECT_THAT(Names(outbox->Oldest("amplitude", 10, 600)), ElementsAre("big", "small"));
}

// One run of the limit test. Events are named by their index from 0, so firstLeft, the oldest
// survivor, equals the number dropped: after 3 drops it is "3". Each entry in warnings must be
// found in the warning at the same position.
struct LimitCase {
    const char* name;
    OutboxLimits limits;
    int events;
    std::size_t bodyBytes;
    std::size_t expectedLeft;
    std::string firstLeft;
    std::vector<std::string> warnings;
};

class OutboxLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(OutboxLimitTest, DropsTheOldestBeyondTheLimitWithOneWarningCountingThem) {
    const LimitCase& limit = GetParam();
    engine::testing::TempDir dir;
    engine::LogCapture log;
    // The upkeep runs after every append, as its thread would when the machine is idle.
    auto outbox = Outbox::Open(dir.Path(), limit.limits, UpkeepRunner::Caller);
    for (int i = 0; i < limit.events; ++i) {
        ASSERT_TRUE(outbox->Append(Event(std::to_string(i), std::string(limit.bodyBytes, 'x'))));
        outbox->Maintain();
    }
    // In the Count case this is the 201st event held, yet amplitude keeps its 200: the limit is
    // applied per service.
    outbox->Append(Event("other", "{}", "appsflyer"));
    outbox->Maintain();
    EXPECT_EQ(outbox->Count("amplitude"), limit.expectedLeft);
    EXPECT_EQ(outbox->Count("appsflyer"), 1u);
    const auto left = outbox->Oldest("amplitude", 100'000, 1u << 30);
    ASSERT_EQ(left.size(), limit.expectedLeft);
    EXPECT_EQ(left.front().eventType, limit.firstLeft);
    EXPECT_EQ(left.back().eventType, std::to_string(limit.events - 1));
    const auto warnings = log.Lines(engine::LogLevel::Warning);
    // The exact number matters. Trimming the 201st event leaves 198, so the last two appends reach
    // 200 without a second trim or warning.
    ASSERT_EQ(warnings.size(), limit.warnings.size());
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        EXPECT_THAT(warnings[i], HasSubstr(limit.warnings[i]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, OutboxLimitTest,
    ::testing::Values(
        // 201 events over a limit of 200: 3 dropped at once (down to 99 %), then room.
        LimitCase{"Count", {200, 1u << 30}, 203, 2, 200, "3", {"dropped the 3 oldest events"}},
        LimitCase{"UnderTheLimit", {200, 1u << 30}, 200, 2, 200, "0", {}},
        // 10 bytes each, 1000 allowed: the 101st event trims down to 99 events.
        LimitCase{"Bytes", {10'000, 1000}, 101, 10, 99, "2", {"dropped the 2 oldest events"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutboxTest, FilesAreReadableByTheirOwnerOnly) {
    engine::testing::TempDir dir;
    // With no umask, the modes found below are those the outbox asked for, not ones narrowed by
    // the environment. The umask belongs to the whole process, so it is put back right after
    // opening.
    const mode_t previous = ::umask(0);
    auto outbox = Outbox::Open(dir.Path());
    ::umask(previous);
    outbox->Append(Event("a"));
    // The outbox must still be open here, because SQLite normally deletes the -wal and -shm files
    // when the last connection closes.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat info {};
        const std::string path = (dir.Path() / Outbox::kFileName).string() + suffix;
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_mode & 0077, 0u) << path;
    }
    struct stat journal {};
    ASSERT_EQ(::stat(outbox->JournalPath().c_str(), &journal), 0);
    EXPECT_EQ(journal.st_mode & 0077, 0u);
}

TEST(OutboxTest, AFileThatIsNotAnOutboxIsMovedAsideAndTheOutboxStartsEmpty) {
    engine::testing::TempDir dir;
    // 4096 bytes of z lack the header of an SQLite database, so opening has to replace the file
    // and still give a working outbox.
    std::ofstream(dir.Path() / Outbox::kFileName) << std::string(4096, 'z');
    engine::LogCapture log;
    auto outbox = Outbox::Open(dir.Path());
    EXPECT_EQ(outbox->Count("amplitude"), 0u);
    EXPECT_TRUE(outbox->Append(Event("a")));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is not a readable outbox; moved aside"));
}

}  // namespace
}  // namespace sdk
