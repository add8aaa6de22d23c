/*
 * Damages settings databases in many ways and checks what StoredSettings does when it opens them.
 * A file that cannot be used as a whole is moved aside unchanged under a dated name, logged as one
 * error and replaced by an empty store. A single bad row costs only that row and one warning. The
 * helpers produce the damage and find the moved copies, and the last test calls the moving
 * function directly with a fixed time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

#include "bimbop/engine/log/log.h"
#include "bimbop/engine/store/stored_settings.h"
#include "engine/store/corrupt_file.h"
#include "support/foreign_wal.h"
#include "support/run_sql.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

using engine::testing::RunSql;

// Raises the file format's write version (byte 18 of the header) past what SQLite writes:
// SQLite then opens the file for reading only.
void MarkWriteVersionNewer(const std::filesystem::path& file) {
    std::string bytes = ReadBytes(file);
    // Guards the write to index 18 below. The ASSERT ends only this helper, not the test that
    // called it.
    ASSERT_GT(bytes.size(), 18u);
    bytes[18] = 3;
    WriteBytes(file, bytes);
}

// A store of many pages, cut off halfway through.
void WriteTruncatedStore(const std::filesystem::path& dir) {
    {
        // The inner block closes the store before its file is measured and cut. Nothing is flushed
        // by hand, so the rows are saved at the latest by that close.
        auto store = StoredSettings::Open(dir);
        for (int i = 0; i < 300; ++i) {
            // 300 values of 200 characters come to about 60,000 bytes, which is enough to spread
            // over many pages, so half of the file is really missing pages.
            store->SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
        }
    }
    const std::filesystem::path file = dir / StoredSettings::kFileName;
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
}

// The store's moved-aside copies in the directory.
std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> moved;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // The whole name has to match, so companions ending in "-wal" and second copies ending in
        // "-2" are not counted.
        if (std::regex_match(entry.path().filename().string(),
                             std::regex(R"(settings\.sqlite\.corrupt-\d{8}T\d{6}Z)"))) {
            moved.push_back(entry.path());
        }
    }
    return moved;
}

// One way to spoil a store. The function gets the directory, not the file, because some of the
// damage is done through StoredSettings, which opens by directory.
struct Damage {
    const char* name;
    std::function<void(const std::filesystem::path& dir)> make;
};

TEST(CorruptStoreTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    const std::string settings = std::string(StoredSettings::kFileName);
    // The cases run from bytes that are no database to sound databases of the wrong kind. The
    // read-only case has a proper table with a row in it, yet it must go aside too, because a
    // store that cannot be written is of no use. The last one lacks only the primary key on "key".
    const std::vector<Damage> damages = {
        {"garbage bytes",
         [&](const auto& dir) { WriteBytes(dir / settings, std::string(5000, '\x5a')); }},
        {"a header cut short",
         [&](const auto& dir) { WriteBytes(dir / settings, "SQLite format 3"); }},
        {"truncated pages", WriteTruncatedStore},
        {"foreign tables",
         [&](const auto& dir) {
             RunSql(dir / settings, "CREATE TABLE scores (player TEXT, points INTEGER)");
         }},
        {"settings table of another shape",
         [&](const auto& dir) {
             RunSql(dir / settings, "CREATE TABLE settings (name TEXT, value)");
         }},
        {"a header that allows reading only",
         [&](const auto& dir) {
             RunSql(dir / settings,
                    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                    "WITHOUT ROWID; INSERT INTO settings VALUES ('ok', 1)");
             MarkWriteVersionNewer(dir / settings);
         }},
        {"settings table without unique keys",
         [&](const auto& dir) {
             RunSql(dir / settings, "CREATE TABLE settings (key TEXT, value)");
         }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        // A new directory for each kind of damage, so that exactly one moved copy can be expected.
        testing::TempDir dir;
        const std::filesystem::path file = dir.Path() / settings;
        damage.make(dir.Path());
        // Read before the store is opened, to compare with the moved copy later.
        const std::string damaged = ReadBytes(file);
        LogCapture capture;

        auto store = StoredSettings::Open(dir.Path());

        EXPECT_THAT(store->Keys(), IsEmpty());
        const std::vector<std::filesystem::path> moved = MovedAside(dir.Path());
        ASSERT_THAT(moved, SizeIs(1));
        // Compared with == inside EXPECT_TRUE, so a failure does not print thousands of raw bytes.
        EXPECT_TRUE(ReadBytes(moved[0]) == damaged) << "the moved file was altered";
        const std::vector<std::string> errors = capture.Lines(LogLevel::Error);
        ASSERT_THAT(errors, SizeIs(1));
        EXPECT_THAT(errors[0], HasSubstr(file.string()));
        EXPECT_THAT(errors[0], HasSubstr("moved the file to " + moved[0].string()));

        store->SetInt("fresh", 1);
        ASSERT_TRUE(store->Flush());
        store.reset();
        EXPECT_EQ(StoredSettings::Open(dir.Path())->GetInt("fresh"), 1);
        // Still the one error from the first opening: the replacement file is opened again without
        // complaint.
        EXPECT_THAT(capture.Lines(LogLevel::Error), SizeIs(1));
    }
}

TEST(CorruptStoreTest, AStrayRowCostsOnlyItsOwnKey) {
    struct StrayRow {
        const char* key;
        // An SQL literal that is pasted into the INSERT without quotes, so NULL and X'00FF' keep
        // their own types.
        const char* value;
        const char* holds;
    };
    // The limits are those of a 32-bit integer: 4294967296 is 2 to the power of 32, and
    // -2147483649 is one below the smallest value that fits. The value column is declared without
    // a type, so SQLite stores each literal as it is.
    const std::vector<StrayRow> rows = {
        {"real", "1.5", "a real number"},
        {"big", "4294967296", "an integer beyond 32 bits"},
        {"negative big", "-2147483649", "an integer beyond 32 bits"},
        {"nothing", "NULL", "null"},
        {"bytes", "X'00FF'", "a blob"},
    };
    for (const StrayRow& row : rows) {
        SCOPED_TRACE(row.key);
        testing::TempDir dir;
        const std::filesystem::path file = dir.Path() / StoredSettings::kFileName;
        // Without NOT NULL on the value, so that a null can be stored at all.
        RunSql(file, ("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT "
                      "ROWID; INSERT INTO settings VALUES ('levelNo', 3), ('name', 'Ann'), ('" +
                      std::string(row.key) + "', " + row.value + ")")
                         .c_str());
        LogCapture capture;

        auto store = StoredSettings::Open(dir.Path());

        // The good rows beside the stray one must still be read, so the file is not treated as
        // corrupt.
        EXPECT_EQ(store->GetInt("levelNo"), 3);
        EXPECT_EQ(store->GetString("name"), "Ann");
        EXPECT_FALSE(store->HasKey(row.key));
        const std::vector<std::string> warnings = capture.Lines(LogLevel::Warning);
        ASSERT_THAT(warnings, SizeIs(1));
        // The key is looked for with its quotes, so "big" would not be satisfied by a warning
        // about "negative big".
        EXPECT_THAT(warnings[0], HasSubstr(std::string("\"") + row.key + "\""));
        EXPECT_THAT(warnings[0], HasSubstr(row.holds));
        EXPECT_THAT(capture.Lines(LogLevel::Error), IsEmpty());
        // Setting the key replaces the stray value in the file.
        store->SetInt(row.key, 7);
        store->SetInt("levelNo", 4);
        ASSERT_TRUE(store->Flush());
        store.reset();
        auto reopened = StoredSettings::Open(dir.Path());
        EXPECT_EQ(reopened->GetInt(row.key), 7);
        EXPECT_EQ(reopened->GetInt("levelNo"), 4);
        // No second warning on reopening, which shows that the stray value is gone from the file
        // and not just hidden by the new one in memory.
        EXPECT_THAT(capture.Lines(LogLevel::Warning), SizeIs(1));
    }
}

// The key column has no type here. With TEXT, SQLite would turn the number 42 into the string '42'
// on insert, and there would be no key of another type to skip.
TEST(CorruptStoreTest, ARowWhoseKeyIsNotTextIsSkipped) {
    testing::TempDir dir;
    RunSql(dir.Path() / StoredSettings::kFileName,
           "CREATE TABLE settings (key PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID; "
           "INSERT INTO settings VALUES ('levelNo', 3), (42, 'x')");
    LogCapture capture;

    auto store = StoredSettings::Open(dir.Path());

    EXPECT_THAT(store->Keys(), ElementsAre("levelNo"));
    EXPECT_THAT(capture.Lines(LogLevel::Warning), ElementsAre(HasSubstr("key is not text")));
}

// Another database's write-ahead log beside the store shows that database's tables: the store
// goes aside with the log untouched, and without the log the copy is the store it was.
TEST(CorruptStoreTest, AForeignWriteAheadLogGoesAsideWithTheStoreUntouched) {
    testing::TempDir dir;
    testing::TempDir elsewhere;
    {
        // The block closes the store before the foreign log is placed beside it, and the 9 has to
        // be saved by then, as the last check reads it back.
        auto store = StoredSettings::Open(dir.Path());
        store->SetInt("levelNo", 9);
    }
    const std::string foreignLog =
        testing::PlaceForeignWriteAheadLog(dir.Path() / StoredSettings::kFileName);

    LogCapture capture;
    // The opened store is a temporary that is gone at the end of this statement, so it is closed
    // before the directory is searched.
    EXPECT_THAT(StoredSettings::Open(dir.Path())->Keys(), IsEmpty());
    const std::vector<std::filesystem::path> moved = MovedAside(dir.Path());
    ASSERT_THAT(moved, SizeIs(1));
    // The log takes the moved file's full name plus "-wal", which keeps the pair together for
    // SQLite.
    EXPECT_TRUE(ReadBytes(moved[0].string() + "-wal") == foreignLog);
    std::filesystem::remove(moved[0].string() + "-wal");
    // Open takes a directory and expects the fixed file name, so the copy gets that name back in a
    // directory of its own.
    std::filesystem::rename(moved[0], elsewhere.Path() / StoredSettings::kFileName);
    EXPECT_EQ(StoredSettings::Open(elsewhere.Path())->GetInt("levelNo"), 9);
}

TEST(CorruptStoreTest, MovedAsideNamesCarryTheUtcTimeAndNeverOverwrite) {
    testing::TempDir dir;
    const std::filesystem::path file = dir.Path() / "store.sqlite";
    // 2026-12-23 00:15:00 UTC
    const std::chrono::system_clock::time_point when{std::chrono::seconds(1797984900)};
    const std::string first = file.string() + ".corrupt-20261223T001500Z";

    WriteBytes(file, "one");
    WriteBytes(file.string() + "-wal", "log");
    WriteBytes(file.string() + "-shm", "index");
    EXPECT_EQ(MoveAsideCorruptDatabase(file, when), first);
    WriteBytes(file, "two");
    // Same file and same second as before, so the plain name is taken and a "-2" is added.
    EXPECT_EQ(MoveAsideCorruptDatabase(file, when), first + "-2");

    EXPECT_EQ(ReadBytes(first), "one");
    EXPECT_EQ(ReadBytes(first + "-wal"), "log");
    EXPECT_EQ(ReadBytes(first + "-2"), "two");
    EXPECT_FALSE(std::filesystem::exists(file));
    // Only its absence from the old place is required, so that a new database does not meet the
    // index of the old one.
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-shm"));
}

}  // namespace
}  // namespace engine
