// The outbox when its file or data directory is not what it should be, and when the disk is
// full: the game starts, and events are kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "bimbop/engine/log/log.h"
#include "bimbop/sdk/outbox.h"
#include "sdk/outbox_names.h"
#include "support/foreign_wal.h"
#include "support/full_disk.h"
#include "support/open_file_limit.h"
#include "support/run_sql.h"
#include "support/temp_dir.h"

namespace sdk {
namespace {

using sdk::testing::Names;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The service, time and session are the same for each event made here, so the order the tests
// check can't be read from timestamps; the name, kept in eventType, tells events apart. The body
// is filler whose size can be raised where a test needs bulk.
OutboxEvent Event(const std::string& name, std::size_t bodyBytes = 2) {
    OutboxEvent event;
    event.service = "amplitude";
    event.insertId = "id-" + name;
    event.eventType = name;
    event.timeMs = 1000;
    event.sessionId = 7;
    event.body = std::string(bodyBytes, 'x');
    return event;
}

using engine::testing::RunSql;

// The regex must match the whole file name, so a moved write-ahead log, whose name goes on with
// "-wal", isn't counted. That is why one moved outbox gives one path even when its log went with
// it.
std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> moved;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (std::regex_match(entry.path().filename().string(),
                             std::regex(R"(outbox\.sqlite\.corrupt-\d{8}T\d{6}Z)"))) {
            moved.push_back(entry.path());
        }
    }
    return moved;
}

// A way to spoil the outbox's place before it is opened. `make` gets the path the outbox will use
// and a spare path in another directory, for a case that needs a file outside the data directory.
struct Unusable {
    const char* name;
    std::function<void(const std::filesystem::path& file, const std::filesystem::path& spare)> make;
};

// Each case gets its own directories, is spoiled first and then opened twice: the first open must
// replace what it finds and take an event, the second must find that event on disk.
TEST(OutboxFallbackTest, AnUnusableOutboxIsMovedAsideAndAFreshOneMade) {
    std::vector<Unusable> cases = {
        {"foreign events table",
         [](const auto& file, const auto&) {
             // This is a sound SQLite database, so opening it isn't enough to tell that it isn't
             // an outbox; the table's columns are what is wrong.
             RunSql(file, "CREATE TABLE events (id INTEGER, payload BLOB)");
         }},
        {"foreign meta table",
         [](const auto& file, const auto&) {
             RunSql(file, "CREATE TABLE meta (name TEXT, data BLOB)");
         }},
        {"a header that allows reading only",
         [](const auto& file, const auto&) {
             RunSql(file, "CREATE TABLE other (x)");
             // Opening with both in and out keeps the bytes already there; out alone would empty
             // the file and leave no header to alter.
             std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
             // Byte 18 of an SQLite header is the write version. A value above 2 makes SQLite
             // treat the file as read-only, while the read version in the next byte still lets it
             // be read.
             bytes.seekp(18);
             bytes.put('\x03');
         }},
        {"a symbolic link",
         [](const auto& file, const auto& spare) {
             std::ofstream(spare) << "not ours";
             std::filesystem::create_symlink(spare, file);
         }},
        {"a directory",
         [](const auto& file, const auto&) {
             std::filesystem::create_directory(file);
             // With a file inside, the directory can't be deleted by a plain remove, so getting it
             // out of the way takes a rename.
             std::ofstream(file / "inside") << "kept";
         }},
    };
    for (const Unusable& unusable : cases) {
        SCOPED_TRACE(unusable.name);
        engine::testing::TempDir dir;
        engine::testing::TempDir elsewhere;
        const std::filesystem::path file = dir.Path() / Outbox::kFileName;
        const std::filesystem::path spare = elsewhere.Path() / "spare";
        unusable.make(file, spare);
        engine::LogCapture log;
        {
            auto outbox = Outbox::Open(dir.Path());
            EXPECT_FALSE(outbox->InMemory());
            EXPECT_TRUE(outbox->Append(Event("a")));
        }
        EXPECT_THAT(Names(Outbox::Open(dir.Path())->All()), ElementsAre("a"));
        EXPECT_THAT(MovedAside(dir.Path()), SizeIs(1));
        // The capture spans both opens, so exactly one error also shows that the second open
        // accepted the fresh file.
        EXPECT_THAT(log.Lines(engine::LogLevel::Error),
                    ElementsAre(HasSubstr("is not a readable outbox; moved aside")));
        EXPECT_THAT(log.Lines(engine::LogLevel::Warning), IsEmpty());
        // Of these cases the symbolic link alone creates the spare. Its text must be unchanged:
        // neither the move nor the new outbox may write through the link.
        if (std::filesystem::exists(spare)) {
            std::ifstream in(spare);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not ours");
        }
    }
}

// A healthy outbox that cannot be opened for a passing reason stays where it is, with what is
// waiting in it: this run keeps its events in memory, and the next one finds them all.
TEST(OutboxFallbackTest, AHealthyOutboxThatFailsToOpenIsLeftWhereItIs) {
    engine::testing::TempDir dir;
    // The temporary outbox closes at the end of this statement, so "waiting" is stored before the
    // loop makes the file hard to open. Both passes share this file, so the second also relies on
    // the first having left it intact.
    Outbox::Open(dir.Path())->Append(Event("waiting"));
    // Root may write any file, so a file without write permission only holds for others.
    const bool readOnlyHolds = ::geteuid() != 0;
    for (const bool readOnly : {false, true}) {
        if ((readOnly && !readOnlyHolds) ||
            (!readOnly && !engine::testing::OpenFileLimit::Reliable())) {
            continue;
        }
        SCOPED_TRACE(readOnly ? "a read-only file" : "too many open files");
        const std::filesystem::path file = dir.Path() / Outbox::kFileName;
        engine::LogCapture log;
        {
            std::optional<engine::testing::OpenFileLimit> limit;
            if (readOnly) {
                std::filesystem::permissions(file, std::filesystem::perms::owner_read);
            } else {
                limit.emplace(0);
            }
            auto outbox = Outbox::Open(dir.Path());
            // The limit has to be lifted straight after the open, since later steps need files
            // again. The outbox stays in memory all the same: the choice made at opening holds for
            // the run.
            limit.reset();
            EXPECT_TRUE(outbox->InMemory());
            EXPECT_TRUE(outbox->Append(Event("in-memory")));
            // The count is 1, not 2, because the event waiting in the file isn't visible to an
            // outbox that runs in memory.
            EXPECT_EQ(outbox->Count("amplitude"), 1u);
        }
        // Write permission must be back before the reopening below, or that open would fall back
        // to memory too and not find "waiting".
        std::filesystem::permissions(
            file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_THAT(MovedAside(dir.Path()), IsEmpty());
        EXPECT_THAT(log.Lines(engine::LogLevel::Error), IsEmpty());
        EXPECT_THAT(log.Lines(engine::LogLevel::Warning),
                    ElementsAre(HasSubstr("keeping them in memory for this run"),
                                HasSubstr("1 event kept in memory could not be written")));
        EXPECT_THAT(Names(Outbox::Open(dir.Path())->All()), ElementsAre("waiting"));
    }
}

// A write-ahead log from another database shows that database's tables: the outbox is moved
// aside with the log, untouched, and a new one started; nothing waiting is lost in the copy.
TEST(OutboxFallbackTest, AForeignWriteAheadLogMovesTheOutboxAsideWithIt) {
    engine::testing::TempDir dir;
    engine::testing::TempDir elsewhere;
    const std::filesystem::path file = dir.Path() / Outbox::kFileName;
    {
        auto outbox = Outbox::Open(dir.Path());
        for (int i = 0; i < 14; ++i) {
            outbox->Append(Event("e" + std::to_string(i)));
        }
    }
    // SQLite deletes the log when the last connection closes cleanly, so its absence shows that
    // the 14 events are in the main file and that the foreign log won't replace one still needed.
    ASSERT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    const std::string foreignLog = engine::testing::PlaceForeignWriteAheadLog(file);

    engine::LogCapture log;
    {
        auto outbox = Outbox::Open(dir.Path());
        EXPECT_FALSE(outbox->InMemory());
        EXPECT_EQ(outbox->Count("amplitude"), 0u);
    }
    const auto moved = MovedAside(dir.Path());
    ASSERT_THAT(moved, SizeIs(1));
    EXPECT_THAT(
        log.Lines(engine::LogLevel::Error),
        ElementsAre(AllOf(HasSubstr("moved aside as " + moved[0].string()), HasSubstr("scores"))));
    // SQLite finds a log by the database's name plus "-wal", so the log has to be renamed along
    // with the file to stay paired with it.
    std::ifstream in(moved[0].string() + "-wal", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == foreignLog);
    // Without the foreign log the copy is the outbox it was.
    std::filesystem::remove(moved[0].string() + "-wal");
    // The copy goes to another directory because the fresh outbox now has the usual name in the
    // first one, and Open looks for that name.
    std::filesystem::rename(moved[0], elsewhere.Path() / Outbox::kFileName);
    EXPECT_THAT(Outbox::Open(elsewhere.Path())->All(), SizeIs(14));
}

TEST(OutboxFallbackTest, AnUnwritableDataDirectoryKeepsEventsInMemoryWithinTheLimits) {
    engine::testing::TempDir root;
    // A data directory below a plain file can never be made, whoever runs the test.
    std::ofstream(root.Path() / "file") << "";
    const std::filesystem::path dir = root.Path() / "file" / "data";
    engine::LogCapture log;

    auto outbox = Outbox::Open(dir, {100, 1u << 20}, UpkeepRunner::Caller);

    ASSERT_TRUE(outbox->InMemory());
    // The first 100 appends reach the limit without passing it. The 101st makes 101, and the
    // Maintain after it drops e0 and e1, leaving 99.
    for (int i = 0; i < 101; ++i) {
        EXPECT_TRUE(outbox->Append(Event("e" + std::to_string(i))));
        outbox->Maintain();
    }
    // Over 100 events it drops down to 99, the oldest first, as on disk.
    EXPECT_EQ(outbox->Count("amplitude"), 99u);
    const auto oldest = outbox->Oldest("amplitude", 2, 1u << 20);
    EXPECT_THAT(Names(oldest), ElementsAre("e2", "e3"));
    // Events kept in memory carry sequence numbers as well, so a caller can remove what it has
    // sent in the same way: 99 becomes 98.
    EXPECT_TRUE(outbox->Remove({oldest[0].sequence}));
    EXPECT_EQ(outbox->Count("amplitude"), 98u);
    EXPECT_TRUE(outbox->SetValue("install", "x"));
    EXPECT_EQ(outbox->GetValue("install"), "x");
    EXPECT_THAT(log.Lines(engine::LogLevel::Error), IsEmpty());
    const auto warnings = log.Lines(engine::LogLevel::Warning);
    ASSERT_THAT(warnings, SizeIs(2));
    EXPECT_THAT(warnings[0], HasSubstr("keeping them in memory for this run"));
    EXPECT_THAT(warnings[0], HasSubstr(dir.string()));
    EXPECT_THAT(warnings[1], HasSubstr("dropped the 2 oldest events"));
    // A path below a plain file counts as not found, so this returns false and doesn't throw.
    EXPECT_FALSE(std::filesystem::exists(dir));
}

// Events the file never took are lost when the process ends; the warning counts them.
TEST(OutboxFallbackTest, ClosingOnAFullDiskCountsTheEventsItLoses) {
    engine::testing::TempDir dir;
    auto outbox = Outbox::Open(dir.Path());
    ASSERT_TRUE(outbox->Append(Event("kept")));
    engine::LogCapture log;
    {
        const engine::testing::FullDisk full;
        for (int i = 0; i < 3; ++i) {
            outbox->Append(Event("held" + std::to_string(i), 4096));
        }
        // The outbox must close while the disk is still full. After the block there would be space
        // again, and closing could write the three held events.
        outbox.reset();
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Outbox: 3 events held in memory could not be written to " +
                                 (dir.Path() / Outbox::kFileName).string() +
                                 " and are lost with this run"));
    // "kept" was accepted before the disk filled, so it is outside the count of 3 and must survive
    // the failed close.
    EXPECT_THAT(Names(Outbox::Open(dir.Path())->All()), ElementsAre("kept"));
}

TEST(OutboxFallbackTest, AFullDiskHoldsEventsInMemoryAndWritesThemWhenSpaceReturns) {
    engine::testing::TempDir dir;
    engine::LogCapture log;
    auto outbox = Outbox::Open(dir.Path());
    ASSERT_TRUE(outbox->Append(Event("before")));
    // Reading while there is still space moves "before" into the file. Without this, the read on
    // the full disk below would have nothing in the file to return.
    ASSERT_THAT(Names(outbox->Oldest("amplitude", 100, 1u << 20)), ElementsAre("before"));
    {
        const engine::testing::FullDisk full;
        for (int i = 0; i < 52; ++i) {
            // True means the event was kept, not that it reached the disk.
            EXPECT_TRUE(outbox->Append(Event("held" + std::to_string(i), 4096)));
        }
        // Count includes held events, 1 + 52 = 53, whereas Oldest leaves them out until they are
        // written.
        EXPECT_EQ(outbox->Count("amplitude"), 53u);
        // Only what the file holds can go out.
        EXPECT_THAT(Names(outbox->Oldest("amplitude", 100, 1u << 20)), ElementsAre("before"));
    }
    const auto warnings = log.Lines(engine::LogLevel::Warning);
    // The 52 appends on the full disk share a single warning, so a long shortage doesn't flood the
    // log.
    ASSERT_THAT(warnings, SizeIs(1));
    EXPECT_THAT(warnings[0], HasSubstr("cannot write to " + outbox->JournalPath().string()));
    EXPECT_THAT(log.Lines(engine::LogLevel::Error), IsEmpty());

    // The next read writes them, in order, behind the one already there.
    const auto events = outbox->Oldest("amplitude", 100, 1u << 20);
    ASSERT_THAT(events, SizeIs(53));
    // "before" is at index 0, so each held event sits one place after its own number: held0 at 1,
    // held51 at 52.
    EXPECT_EQ(events[1].eventType, "held0");
    EXPECT_EQ(events[52].eventType, "held51");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "wrote the 52 events held in memory"));
    outbox.reset();
    EXPECT_THAT(Outbox::Open(dir.Path())->All(), SizeIs(53));
}

TEST(OutboxFallbackTest, HeldEventsStayWithinTheLimitsAndAnAppendWritesThemFirst) {
    engine::testing::TempDir dir;
    engine::LogCapture log;
    auto outbox = Outbox::Open(dir.Path(), {100, 1u << 20});
    {
        const engine::testing::FullDisk full;
        for (int i = 0; i < 101; ++i) {
            outbox->Append(Event("e" + std::to_string(i)));
        }
    }
    // Past 100 held events the 2 oldest go, as the file's own limit drops them.
    EXPECT_EQ(outbox->Count("amplitude"), 99u);
    // Space is back, so this append first writes the 99 held events and then its own. That makes
    // exactly 100, which is at the limit but not over it, so nothing more is dropped.
    outbox->Append(Event("after"));
    const auto all = Names(outbox->All());
    ASSERT_THAT(all, SizeIs(100));
    EXPECT_EQ(all.front(), "e2");
    // With e0 and e1 gone, index k holds e(k+2), so e100 is at 98 and "after" follows at 99.
    EXPECT_EQ(all[98], "e100");
    EXPECT_EQ(all.back(), "after");
    EXPECT_THAT(log.Lines(engine::LogLevel::Warning),
                ElementsAre(HasSubstr("holding events in memory"),
                            HasSubstr("held in memory for " + outbox->FilePath().string() +
                                      " are over the limit of 100 events")));
}

// The file and the held events have 60 each, both under the limit of 100, so neither drops
// anything alone. The total of 120 goes over once they are joined.
TEST(OutboxFallbackTest, HeldEventsThatTakeTheFileOverItsLimitDropTheOldestThere) {
    engine::testing::TempDir dir;
    engine::LogCapture log;
    auto outbox = Outbox::Open(dir.Path(), {100, 1u << 20}, UpkeepRunner::Caller);
    for (int i = 0; i < 60; ++i) {
        outbox->Append(Event("file" + std::to_string(i)));
    }
    {
        const engine::testing::FullDisk full;
        for (int i = 0; i < 60; ++i) {
            outbox->Append(Event("held" + std::to_string(i)));
        }
    }
    EXPECT_EQ(outbox->Count("amplitude"), 120u);

    // The next read writes them; the upkeep then drops what is over the limit.
    outbox->Oldest("amplitude", 1, 1u << 20);
    outbox->Maintain();
    // Asking for 1000 events, more than could be there, makes the size of 99 the outcome of the
    // drop and not of the request.
    const auto events = Names(outbox->Oldest("amplitude", 1000, 1u << 20));

    ASSERT_THAT(events, SizeIs(99));
    // Going from 120 to 99 drops 21 events, file0 to file20. What stays is 39 from the file and
    // the 60 that were held.
    EXPECT_EQ(events.front(), "file21");
    EXPECT_EQ(events.back(), "held59");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped the 21 oldest events"));
}

}  // namespace
}  // namespace sdk
