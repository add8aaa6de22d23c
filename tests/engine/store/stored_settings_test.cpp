/*
 * Checks the settings store from the outside: types and bytes across a reopen, deletions, when
 * changes reach the file, exclusive use of the directory, and behaviour when the disk or directory
 * fails. Changes are made in memory, and a flush, a pause, a quit or destruction carries them to
 * an SQLite file. Tests therefore either reopen the store or read the file through a separate
 * connection. A directory takes one open store at a time, so a store has to be destroyed before
 * the next one opens there.
 */
#include "bimbop/engine/store/stored_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <limits>

#include "bimbop/engine/log/log.h"
#include "bimbop/engine/store/lock_file.h"
#include "support/full_disk.h"
#include "support/open_file_limit.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Reads the keys straight from the file through a connection of its own, to see what a
// crash at this moment would leave behind.
std::vector<std::string> KeysInFile(const std::filesystem::path& file) {
    sqlite3* database = nullptr;
    // Read-only mode without the create flag makes a missing file an error, so this check cannot
    // create the file it is looking for.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(database, "SELECT key FROM settings ORDER BY key", -1, &statement,
                                 nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(database);
    std::vector<std::string> keys;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // SQLite owns the returned text and may release it at the next step, so it is copied into
        // the vector at once.
        keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return keys;
}

// GoogleTest builds a new fixture for each test, so each starts with its own directory. Stores
// held as locals in a test body are destroyed before dir_ is.
class StoredSettingsTest : public ::testing::Test {
  protected:
    std::unique_ptr<StoredSettings> Open() { return StoredSettings::Open(dir_.Path()); }
    std::filesystem::path File() const { return dir_.Path() / StoredSettings::kFileName; }

    testing::TempDir dir_;
};

TEST_F(StoredSettingsTest, ValuesKeepTheirTypeAndBytesAcrossReopen) {
    // The limits of int catch a narrowing on the way to the file, and the empty string serves as
    // an ordinary key.
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0},
        {"min", std::numeric_limits<int>::min()},
        {"max", std::numeric_limits<int>::max()},
        {"", -1},
    };
    // The values must return byte for byte: SQL text stays data, the raw string keeps its
    // backslash escape unconverted, and the explicit length of 3 keeps the byte after the NUL,
    // where a plain literal would end after "a".
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"quote's \"key\"", "'); DROP TABLE settings; --"},
        {"json", R"({"a":[1,2],"b":"\u00e9"})"},
        {"utf-8", "Bimbop \xF0\x9F\xA7\xA9 \xC3\xA9t\xC3\xA9"},
        {"embedded nul", std::string("a\0b", 3)},
    };
    {
        auto store = Open();
        for (const auto& [key, value] : ints) {
            store->SetInt(key, value);
        }
        for (const auto& [key, value] : strings) {
            store->SetString(key, value);
        }
        ASSERT_TRUE(store->Flush());
    }
    auto store = Open();
    for (const auto& [key, value] : ints) {
        // The default 7 is none of the stored values, so a lost key cannot pass as a stored one.
        EXPECT_EQ(store->GetInt(key, 7), value) << key;
        EXPECT_EQ(store->TypeOf(key), StoredType::Int) << key;
    }
    for (const auto& [key, value] : strings) {
        EXPECT_EQ(store->GetString(key, "default"), value) << key;
        EXPECT_EQ(store->TypeOf(key), StoredType::String) << key;
    }
    EXPECT_EQ(store->Keys().size(), ints.size() + strings.size());
}

TEST_F(StoredSettingsTest, MissingKeysAndOtherTypesReadAsTheDefault) {
    auto store = Open();
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetInt("missing", 42), 42);
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_EQ(store->GetString("missing", "x"), "x");
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->TypeOf("missing"), std::nullopt);

    store->SetInt("levelNo", 3);
    store->SetString("name", "7");
    // A value of the other type is not converted: 3 does not read as "3", nor "7" as 7; the caller
    // gets its default.
    EXPECT_EQ(store->GetString("levelNo", "d"), "d");
    EXPECT_EQ(store->GetInt("name", -1), -1);

    // Each key changes type, and after the reopen only the new type may remain. A leftover of the
    // old one would make the default checks below fail.
    store->SetString("levelNo", "three");
    store->SetInt("name", 7);
    ASSERT_TRUE(store->Flush());
    // Releases the directory. Assigning from Open directly would open the second store while the
    // first still held it.
    store.reset();

    store = Open();
    EXPECT_EQ(store->GetString("levelNo"), "three");
    EXPECT_EQ(store->GetInt("levelNo", -1), -1);
    EXPECT_EQ(store->GetInt("name"), 7);
    EXPECT_EQ(store->GetString("name", "d"), "d");
}

TEST_F(StoredSettingsTest, DeletionsReachTheFile) {
    {
        auto store = Open();
        for (const char* key : {"a", "b", "c", "d"}) {
            store->SetInt(key, 1);
        }
        ASSERT_TRUE(store->Flush());
        // Mixes the orders that one flush has to settle: "a" is deleted from the file, "b" is
        // deleted and then set again with another type, and "e" is set and deleted without ever
        // being written.
        store->DeleteKey("a");
        store->DeleteKey("never set");
        store->DeleteKey("b");
        store->SetString("b", "back");
        store->SetInt("e", 5);
        store->DeleteKey("e");
        EXPECT_FALSE(store->HasKey("a"));
        ASSERT_TRUE(store->Flush());
    }
    auto store = Open();
    EXPECT_THAT(store->Keys(), ElementsAre("b", "c", "d"));
    EXPECT_EQ(store->GetString("b"), "back");

    // The later set must survive the DeleteAll before it, although both reach the file in the same
    // flush.
    store->DeleteAll();
    store->SetInt("after", 1);
    EXPECT_THAT(store->Keys(), ElementsAre("after"));
    ASSERT_TRUE(store->Flush());
    store.reset();
    EXPECT_THAT(Open()->Keys(), ElementsAre("after"));
}

TEST_F(StoredSettingsTest, WritesStayInMemoryUntilOneFlushWritesThemAll) {
    auto store = Open();
    // Inserts from k199 down to k100, so sorted keys cannot come from insertion order. Adding 100
    // keeps the numbers at three digits, where text order equals numeric order; i = 50 becomes
    // k150.
    for (int i = 99; i >= 0; --i) {
        store->SetInt("k" + std::to_string(100 + i), i);
    }
    EXPECT_EQ(store->GetInt("k150"), 50);
    const std::vector<std::string> keys = store->Keys();
    ASSERT_EQ(keys.size(), 100u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // The query succeeds and finds no rows, so the table exists before the first flush while the
    // new keys do not.
    EXPECT_THAT(KeysInFile(File()), IsEmpty());

    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(KeysInFile(File()), keys);
}

// One way a store may be told to write. act gets the owning pointer by reference so that the
// destruction case can reset it, and writes tells whether the file should then hold the key.
struct FlushTrigger {
    const char* name;
    std::function<void(std::unique_ptr<StoredSettings>&)> act;
    bool writes;
};

TEST_F(StoredSettingsTest, PauseQuitAndDestructionFlushButResumeDoesNot) {
    const std::vector<FlushTrigger> triggers = {
        {"resume", [](auto& store) { store->OnApplicationPause(false); }, false},
        {"pause", [](auto& store) { store->OnApplicationPause(true); }, true},
        {"quit", [](auto& store) { store->OnApplicationQuit(); }, true},
        {"destruction", [](auto& store) { store.reset(); }, true},
    };
    for (const auto& trigger : triggers) {
        SCOPED_TRACE(trigger.name);
        auto store = Open();
        // The previous round's store flushed when it was destroyed, which wrote even the "resume"
        // key. Clearing the file first keeps the expected count at exactly 0 or 1.
        store->DeleteAll();
        ASSERT_TRUE(store->Flush());
        store->SetString(trigger.name, "set");
        trigger.act(store);
        EXPECT_EQ(KeysInFile(File()).size(), trigger.writes ? 1u : 0u);
    }
}

TEST_F(StoredSettingsTest, SecondOpenerOfTheDirectoryIsRefusedUntilTheFirstCloses) {
    auto first = Open();
    first->SetInt("kept", 1);
    try {
        // The second opener is in this same process, and it is refused with the same message as a
        // separate one.
        Open();
        FAIL() << "a second store opened a directory in use";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "stored settings in " + dir_.Path().string() + " are in use by another process");
    }
    // The refused attempt must not disturb the first store or its unflushed value, which is
    // written when reset destroys it.
    EXPECT_EQ(first->GetInt("kept"), 1);
    first.reset();
    EXPECT_EQ(Open()->GetInt("kept"), 1);
}

TEST_F(StoredSettingsTest, OpenCreatesAMissingDataDirectory) {
    const std::filesystem::path nested = dir_.Path() / "a" / "b";
    // The temporary store dies at the end of the statement, which flushes the value and frees the
    // directory for the next line. Both levels, a and b, have to be created.
    StoredSettings::Open(nested)->SetInt("x", 1);
    EXPECT_EQ(StoredSettings::Open(nested)->GetInt("x"), 1);
}

TEST_F(StoredSettingsTest, FailedFlushesWarnOnceAndKeepTheChangesForTheNextFlush) {
    {
        auto store = Open();
        store->SetInt("old", 1);
        ASSERT_TRUE(store->Flush());
    }
    auto store = Open();
    // An addition and a deletion are both pending, so the retry has to remember each kind of
    // change.
    store->SetInt("new", 2);
    store->DeleteKey("old");
    LogCapture capture;
    {
        // Flushes fail while this guard lives. Two failures in a row show that only the first one
        // warns.
        const testing::FullDisk full;
        EXPECT_FALSE(store->Flush());
        store->SetInt("newer", 3);
        EXPECT_FALSE(store->Flush());
    }
    EXPECT_THAT(capture.Lines(LogLevel::Warning),
                ElementsAre(HasSubstr("cannot flush stored settings to " + File().string())));
    EXPECT_THAT(capture.Lines(LogLevel::Error), IsEmpty());
    // The file is unchanged by the failed flushes, while the store in memory already answers with
    // the new state.
    EXPECT_THAT(KeysInFile(File()), ElementsAre("old"));
    EXPECT_EQ(store->GetInt("new"), 2);
    EXPECT_FALSE(store->HasKey("old"));

    // The next flush carries everything gathered so far: "new", "newer" and the deletion of "old".
    EXPECT_TRUE(store->Flush());
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "flushed to " + File().string() + " again"));
    store.reset();
    EXPECT_THAT(Open()->Keys(), ElementsAre("new", "newer"));
}

TEST_F(StoredSettingsTest, AnUnwritableDirectoryKeepsTheStoreInMemoryOnlyWhenAskedTo) {
    // A plain file as the parent makes creating the directory fail for any user, whereas
    // permission bits would not stop root.
    std::ofstream(dir_.Path() / "plain-file") << "";
    const std::filesystem::path unwritable = dir_.Path() / "plain-file" / "data";
    EXPECT_THROW(StoredSettings::Open(unwritable), std::runtime_error);

    LogCapture capture;
    auto store = StoredSettings::Open(unwritable, StoreSync::Disk, WhenUnwritable::KeepInMemory);
    ASSERT_TRUE(store->InMemory());
    store->SetInt("levelNo", 3);
    // In memory, Flush reports success although nothing reaches a disk, so callers need no
    // separate path for this mode.
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->GetInt("levelNo"), 3);
    EXPECT_THAT(capture.Lines(LogLevel::Warning),
                ElementsAre(HasSubstr("keeping them in memory for this run")));

    // Another store holding the directory is no reason to fall back.
    auto first = Open();
    EXPECT_THROW(StoredSettings::Open(dir_.Path(), StoreSync::Disk, WhenUnwritable::KeepInMemory),
                 std::runtime_error);
    EXPECT_FALSE(first->InMemory());
}

// A healthy store that cannot be opened for a passing reason stays where it is: the run goes on
// from what it holds, in memory, and the next launch finds it as it was.
TEST_F(StoredSettingsTest, AHealthyStoreThatFailsToOpenIsLeftWhereItIs) {
    if (!testing::OpenFileLimit::Reliable()) {
        GTEST_SKIP() << "a sanitized build cannot run out of descriptors cleanly";
    }
    {
        auto store = Open();
        store->SetInt("levelNo", 7);
    }
    LogCapture capture;
    {
        // The lock file opens; the store's own file is one descriptor too many.
        const testing::OpenFileLimit limit(1);
        auto store =
            StoredSettings::Open(dir_.Path(), StoreSync::Disk, WhenUnwritable::KeepInMemory);
        // Falls back to memory, and the 8 set next lives only as long as this store.
        EXPECT_TRUE(store->InMemory());
        store->SetInt("levelNo", 8);
        EXPECT_TRUE(store->Flush());
    }
    EXPECT_THAT(capture.Lines(LogLevel::Error), IsEmpty());
    EXPECT_THAT(capture.Lines(LogLevel::Warning), ElementsAre(HasSubstr("Too many open files")));
    // A store moved aside as damaged would show up here under a name containing "corrupt".
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
        EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr("corrupt")));
    }
    // The file still holds the 7 from before; the 8 was never written to it.
    EXPECT_EQ(Open()->GetInt("levelNo"), 7);
}

// A lock file's name taken by a link is refused with what to remove, even when the store could
// otherwise be kept in memory; the link and its target stay as they are.
TEST_F(StoredSettingsTest, ALinkAtTheLockFileIsRefusedSayingWhatToRemove) {
    testing::TempDir elsewhere;
    std::ofstream(elsewhere.Path() / "target") << "kept";
    const std::filesystem::path lock = dir_.Path() / "settings.sqlite.lock";
    std::filesystem::create_symlink(elsewhere.Path() / "target", lock);
    try {
        StoredSettings::Open(dir_.Path(), StoreSync::Disk, WhenUnwritable::KeepInMemory);
        // Reaching this line means the fallback to memory hid the refusal, or the link was
        // followed.
        ADD_FAILURE() << "opened through a link at the lock file";
    } catch (const LockFileOccupied& error) {
        EXPECT_THAT(error.what(), HasSubstr("remove " + lock.string()));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(lock));
}

}  // namespace
}  // namespace engine
