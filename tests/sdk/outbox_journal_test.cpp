// The outbox's journal: what a crash leaves in it is read back once and in order, a torn tail
// is cut off, another process's appends keep the order, and a journal path that is not a
// regular file is moved aside.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "bimbop/engine/log/log.h"
#include "bimbop/sdk/outbox.h"
#include "sdk/outbox_journal.h"
#include "sdk/outbox_names.h"
#include "support/temp_dir.h"

namespace sdk {
namespace {

using sdk::testing::Names;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

OutboxEvent Event(const std::string& name, const std::string& service = "amplitude") {
    OutboxEvent event;
    event.service = service;
    event.insertId = "id-" + name;
    event.freshInsertId = true;
    event.eventType = name;
    event.timeMs = 1000;
    event.sessionId = 7;
    event.body = "{\"n\":\"" + name + "\"}";
    return event;
}

// Runs `work` in a child process that then ends at once, as a killed one would: no destructor
// runs, so the files stay as `work` left them.
void InAKilledChild(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        engine::Log::SetConsoleEnabled(false);
        work();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::uintmax_t Size(const std::filesystem::path& file) {
    return std::filesystem::file_size(file);
}

// Killed after a move had committed (three events in the file, the journal not yet emptied)
// and one more append: each event comes back once, in order, and so after later appends and
// opens.
TEST(OutboxJournalTest, AKillBetweenTheMoveAndEmptyingTheJournalNeitherLosesNorDoubles) {
    engine::testing::TempDir dir;
    InAKilledChild([&] {
        auto outbox = Outbox::Open(dir.Path(), {}, UpkeepRunner::Caller);
        for (const char* name : {"a", "b", "c"}) {
            outbox->Append(Event(name));
        }
        if (outbox->All().size() != 3) {
            ::_exit(1);
        }
        outbox->Append(Event("d"));
        outbox.release();
    });
    {
        auto outbox = Outbox::Open(dir.Path(), {}, UpkeepRunner::Caller);
        EXPECT_EQ(outbox->Count("amplitude"), 4u);
        EXPECT_THAT(Names(outbox->All()), ElementsAre("a", "b", "c", "d"));
        outbox->Append(Event("e"));
    }
    // Closed cleanly, the journal was emptied down to the header of a new generation, which the
    // database's mark does not name yet: a kill now leaves records that were never moved.
    EXPECT_EQ(Size(dir.Path() / Outbox::kJournalFileName), OutboxJournal::kHeaderBytes);
    InAKilledChild([&] {
        auto outbox = Outbox::Open(dir.Path(), {}, UpkeepRunner::Caller);
        outbox->Append(Event("f"));
        outbox.release();
    });
    auto outbox = Outbox::Open(dir.Path(), {}, UpkeepRunner::Caller);
    EXPECT_THAT(Names(outbox->All()), ElementsAre("a", "b", "c", "d", "e", "f"));
}

// Killed while the journal was being started again: emptied with no header yet, or with part
// of one. Every record had been moved, so nothing is lost and nothing comes twice.
TEST(OutboxJournalTest, AJournalEmptiedByAKilledRestartStartsAgain) {
    for (const std::uintmax_t left : {std::uintmax_t{0}, std::uintmax_t{5}}) {
        SCOPED_TRACE(left);
        engine::testing::TempDir dir;
        std::filesystem::path journal;
        {
            auto outbox = Outbox::Open(dir.Path(), {}, UpkeepRunner::Caller);
            outbox->Append(Event("a"));
            journal = outbox->JournalPath();
        }
        std::filesystem::resize_file(journal, left);
        engine::LogCapture log;
        {
            auto outbox = Outbox::Open(dir.Path(), {}, UpkeepRunner::Caller);
            outbox->Append(Event("b"));
            EXPECT_THAT(Names(outbox->All()), ElementsAre("a", "b"));
        }
        EXPECT_THAT(Names(Outbox::Open(dir.Path())->All()), ElementsAre("a", "b"));
        EXPECT_THAT(log.Lines(engine::LogLevel::Warning), IsEmpty());
        EXPECT_THAT(log.Lines(engine::LogLevel::Error), IsEmpty());
    }
}

struct TornTail {
    const char* name;
    std::function<void(std::string& lastRecord)> tear;
};

// The last record of a killed append is short or fails its checksum: it is cut off with a
// warning, the records before it kept, and appends go on after the last whole one.
TEST(OutboxJournalTest, ATornLastRecordIsCutOffWithAWarning) {
    const std::vector<TornTail> cases = {
        {"short", [](std::string& record) { record.resize(record.size() - 9); }},
        {"bad checksum", [](std::string& record) { record.back() ^= 0x20; }},
        {"length only", [](std::string& record) { record.resize(3); }},
    };
    for (const TornTail& torn : cases) {
        SCOPED_TRACE(torn.name);
        engine::testing::TempDir dir;
        InAKilledChild([&] {
            auto outbox = Outbox::Open(dir.Path(), {}, UpkeepRunner::Caller);
            outbox->Append(Event("a"));
            outbox->Append(Event("b"));
            outbox.release();
        });
        const std::filesystem::path journal = dir.Path() / Outbox::kJournalFileName;
        const std::uintmax_t whole = Size(journal);
        std::string record = OutboxJournal::Encode(Event("torn"));
        torn.tear(record);
        std::ofstream(journal, std::ios::binary | std::ios::app) << record;

        engine::LogCapture log;
        {
            auto outbox = Outbox::Open(dir.Path(), {}, UpkeepRunner::Caller);
            EXPECT_EQ(Size(journal), whole);
            EXPECT_EQ(outbox->Count("amplitude"), 2u);
            outbox->Append(Event("c"));
        }
        EXPECT_THAT(log.Lines(engine::LogLevel::Warning),
                    ElementsAre(HasSubstr("ended in " + std::to_string(record.size()) +
                                          " bytes that are not a whole record")));
        EXPECT_THAT(Names(Outbox::Open(dir.Path())->All()), ElementsAre("a", "b", "c"));
    }
}

// A second outbox on the same directory (another process, here another open) does not own
// the journal: its appends go into the file after the journal's events, so each service's
// events keep the order they were logged in.
TEST(OutboxJournalTest, AppendsOfAnOutboxWithoutTheJournalComeAfterTheJournalsEvents) {
    engine::testing::TempDir dir;
    auto owner = Outbox::Open(dir.Path(), {}, UpkeepRunner::Caller);
    owner->Append(Event("a1"));
    owner->Append(Event("x1", "appsflyer"));
    owner->Append(Event("a2"));
    {
        auto other = Outbox::Open(dir.Path(), {}, UpkeepRunner::Caller);
        other->Append(Event("a3"));
        EXPECT_THAT(Names(other->All()), ElementsAre("a1", "x1", "a2", "a3"));
    }
    owner->Append(Event("a4"));
    EXPECT_THAT(Names(owner->Oldest("amplitude", 10, 1 << 20)),
                ElementsAre("a1", "a2", "a3", "a4"));
    owner->Maintain();
    EXPECT_EQ(owner->Count("amplitude"), 4u);
    EXPECT_EQ(owner->Count("appsflyer"), 1u);
}

std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> moved;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (std::regex_match(entry.path().filename().string(),
                             std::regex(R"(outbox\.journal\.corrupt-\d{8}T\d{6}Z)"))) {
            moved.push_back(entry.path());
        }
    }
    return moved;
}

struct UnusableJournal {
    const char* name;
    std::function<void(const std::filesystem::path& journal, const std::filesystem::path& spare)>
        make;
};

// Whatever is at the journal's name that is not a journal is moved aside (a link as a link,
// its target untouched; a fifo without blocking) and a fresh journal keeps the events.
TEST(OutboxJournalTest, AJournalPathThatIsNotAJournalIsMovedAside) {
    const std::vector<UnusableJournal> cases = {
        {"a fifo",
         [](const auto& journal, const auto&) { ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0); }},
        {"a symbolic link",
         [](const auto& journal, const auto& spare) {
             std::ofstream(spare) << "not ours";
             std::filesystem::create_symlink(spare, journal);
         }},
        {"a directory",
         [](const auto& journal, const auto&) { std::filesystem::create_directory(journal); }},
        {"another program's file",
         [](const auto& journal, const auto&) {
             std::ofstream(journal) << "some other program's bytes";
         }},
    };
    for (const UnusableJournal& unusable : cases) {
        SCOPED_TRACE(unusable.name);
        engine::testing::TempDir dir;
        engine::testing::TempDir elsewhere;
        const std::filesystem::path spare = elsewhere.Path() / "spare";
        unusable.make(dir.Path() / Outbox::kJournalFileName, spare);
        engine::LogCapture log;
        {
            auto outbox = Outbox::Open(dir.Path());
            EXPECT_TRUE(outbox->Append(Event("a")));
        }
        EXPECT_THAT(Names(Outbox::Open(dir.Path())->All()), ElementsAre("a"));
        EXPECT_THAT(MovedAside(dir.Path()), SizeIs(1));
        EXPECT_THAT(log.Lines(engine::LogLevel::Error),
                    ElementsAre(HasSubstr("is not a readable journal; moved aside")));
        EXPECT_TRUE(std::filesystem::is_regular_file(
            std::filesystem::symlink_status(dir.Path() / Outbox::kJournalFileName)));
        if (std::filesystem::exists(spare)) {
            std::ifstream in(spare);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not ours");
        }
    }
}

// Past its bound (an upkeep that cannot write the file) the journal takes no more: events are
// held in memory, within the limits, and the append returns at once.
TEST(OutboxJournalTest, AJournalFarBehindHoldsNewEventsInMemory) {
    engine::testing::TempDir dir;
    engine::LogCapture log;
    // 200 bytes of bodies allowed: the journal takes at most 800 bytes not yet moved.
    auto outbox = Outbox::Open(dir.Path(), {1000, 200}, UpkeepRunner::Caller);
    for (int i = 0; i < 20; ++i) {
        outbox->Append(Event("e" + std::to_string(i)));
    }
    EXPECT_LE(Size(outbox->JournalPath()),
              OutboxJournal::kHeaderBytes + Outbox::kJournalBoundFactor * 200 + 100);
    EXPECT_EQ(outbox->Count("amplitude"), 20u);
    EXPECT_THAT(log.Lines(engine::LogLevel::Warning),
                ElementsAre(HasSubstr("bytes of events not yet moved into")));
    // Once moved, the held ones follow in order.
    const auto all = Names(outbox->All());
    ASSERT_THAT(all, SizeIs(20));
    EXPECT_EQ(all.front(), "e0");
    EXPECT_EQ(all.back(), "e19");
}

}  // namespace
}  // namespace sdk
