/*
 * Checks which modes and kinds of file the settings store, the lock file and the log sink leave on
 * disk. The tests work in real temporary directories: they arrange a umask, a wide mode, a link or
 * a FIFO first, then open the engine's objects there and inspect the result with calls that do not
 * follow links. Stores and sinks sit in inner blocks so that they are closed before the files are
 * inspected. The last test calls OpenOwnerOnly directly to tell its two kinds of failure apart.
 */
#include "engine/store/data_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "bimbop/engine/log/log.h"
#include "bimbop/engine/store/lock_file.h"
#include "bimbop/engine/store/stored_settings.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

// Uses lstat so that a link would report on itself and not on its target. The mask drops the file
// type bits but keeps setuid, setgid and sticky, so a comparison with 0600 also fails when one of
// those is set.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DataFileTest, TheStoreItsLockAndTheLogAreOwnerOnlyInAnOwnerOnlyDirectory) {
    // A wide umask must not widen what the data directory holds.
    const mode_t previous = ::umask(0);
    testing::TempDir root;
    // The directory is not created here, so its 0700 has to come from opening the store.
    const std::filesystem::path dir = root.Path() / "data";
    {
        auto store = StoredSettings::Open(dir);
        store->SetInt("levelNo", 3);
        ASSERT_TRUE(store->Flush());
        FileLogSink log((dir / "bimbop.log").string());
        log.Write(LogLevel::Info, "line");
        auto lock = LockFile::TryAcquire(dir / "outbox.lock");
        ASSERT_NE(lock, nullptr);
    }
    ::umask(previous);
    EXPECT_EQ(ModeOf(dir), 0700u);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        EXPECT_EQ(ModeOf(entry.path()), 0600u) << entry.path();
        ++files;
    }
    // The store, its lock and the log at least; the write-ahead files when they stay.
    EXPECT_GE(files, 3u);
}

TEST(DataFileTest, FilesLeftWiderAreNarrowed) {
    testing::TempDir dir;
    for (const char* name : {"settings.sqlite", "settings.sqlite.lock", "bimbop.log"}) {
        // The temporary stream closes at the end of the statement, so the file exists, empty,
        // before its mode is widened to 0777.
        std::ofstream(dir.Path() / name) << "";
        std::filesystem::permissions(dir.Path() / name, std::filesystem::perms::all);
    }
    {
        auto store = StoredSettings::Open(dir.Path());
        FileLogSink log((dir.Path() / "bimbop.log").string());
    }
    for (const char* name : {"settings.sqlite", "settings.sqlite.lock", "bimbop.log"}) {
        EXPECT_EQ(ModeOf(dir.Path() / name), 0600u) << name;
    }
}

TEST(DataFileTest, NoDataFileIsOpenedThroughASymbolicLink) {
    testing::TempDir dir;
    testing::TempDir elsewhere;
    const std::filesystem::path target = elsewhere.Path() / "victim";
    std::ofstream(target) << "precious";
    std::filesystem::permissions(target, std::filesystem::perms(0644));
    // Both links, and the one made later for the store, share one target, so a write or mode
    // change through any of them shows in the last two checks.
    std::filesystem::create_symlink(target, dir.Path() / "bimbop.log");
    std::filesystem::create_symlink(target, dir.Path() / "outbox.lock");

    // The inner handler checks the message and rethrows, which lets EXPECT_THROW still check the
    // type.
    EXPECT_THROW(
        {
            try {
                FileLogSink log((dir.Path() / "bimbop.log").string());
            } catch (const std::runtime_error& error) {
                EXPECT_THAT(error.what(), HasSubstr("symbolic link"));
                throw;
            }
        },
        std::runtime_error);
    EXPECT_THROW(LockFile::TryAcquire(dir.Path() / "outbox.lock"), std::runtime_error);

    // The store's own file is moved aside, link and all, and a fresh one made in its place.
    std::filesystem::create_symlink(target, dir.Path() / "settings.sqlite");
    LogCapture capture;
    {
        auto store = StoredSettings::Open(dir.Path());
        store->SetInt("levelNo", 1);
    }
    // symlink_status does not follow links. A plain status call would report the target as a
    // regular file and pass even with the link still in place.
    EXPECT_TRUE(std::filesystem::is_regular_file(
        std::filesystem::symlink_status(dir.Path() / "settings.sqlite")));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "symbolic link"));
    EXPECT_EQ(ReadBytes(target), "precious");
    EXPECT_EQ(ModeOf(target), 0644u) << "the link's target was narrowed";
}

TEST(DataFileTest, ADataDirectoryThatIsASymbolicLinkWorks) {
    testing::TempDir root;
    const std::filesystem::path disk = root.Path() / "other-disk";
    std::filesystem::create_directory(disk);
    const std::filesystem::path dir = root.Path() / "data";
    std::filesystem::create_directory_symlink(disk, dir);
    {
        auto store = StoredSettings::Open(dir);
        store->SetInt("levelNo", 5);
    }
    // The first store was destroyed with its block, without an explicit Flush, so the 5 read here
    // was written on destruction.
    EXPECT_EQ(StoredSettings::Open(dir)->GetInt("levelNo"), 5);
    EXPECT_TRUE(std::filesystem::exists(disk / StoredSettings::kFileName));
}

TEST(DataFileTest, SomethingOtherThanAFileAtTheNameIsOccupied) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "a-directory");
    ASSERT_EQ(::mkfifo((dir.Path() / "a-fifo").c_str(), 0600), 0);
    for (const char* name : {"a-directory", "a-fifo"}) {
        try {
            // Both names exist but are not regular files. The error must say so through Occupied
            // and carry the full path.
            OpenOwnerOnly(dir.Path() / name);
            ADD_FAILURE() << name << " opened";
        } catch (const DataFileError& error) {
            EXPECT_TRUE(error.Occupied()) << name;
            EXPECT_THAT(error.what(), HasSubstr((dir.Path() / name).string()));
        }
    }
    try {
        OpenOwnerOnly(dir.Path() / "missing-directory" / "file");
        ADD_FAILURE() << "a file in a missing directory opened";
    } catch (const DataFileError& error) {
        // Nothing stands at this name because its parent is missing, so the same error type must
        // report that the name is not occupied.
        EXPECT_FALSE(error.Occupied());
    }
}

}  // namespace
}  // namespace engine
