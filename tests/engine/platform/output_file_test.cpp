/*
 * Writes files whole through WriteWholeFile and OutputFile and checks what is left on disk after
 * success, failure and abandonment. A regular file must change completely or not at all, with no
 * extra file beside it, while a device or a fifo is written directly. Directory listings and raw
 * bytes are compared, so a leftover temporary file or a half-written target would show.
 */
#include "engine/platform/output_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/full_disk.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted to make two listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Larger than any buffer on the way, so that the full disk is met by a write, not the close.
const std::string kBytes(200'000, 'p');

TEST(OutputFileTest, AFailedWriteThrowsNamingTheFileAndLeavesNoPartialFile) {
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "replacing a file" : "a new path");
        testing::TempDir dir;
        const std::filesystem::path file = dir.Path() / "shot.png";
        if (existing) {
            std::ofstream(file) << "earlier";
        }
        // Taken before the write, so it is empty for a new path and holds just shot.png when a
        // file is replaced.
        const std::vector<std::string> before = Names(dir.Path());
        try {
            // Its scope is the try block, so it is gone before the directory is listed and the old
            // bytes are read.
            const testing::FullDisk full;
            WriteWholeFile(file, kBytes);
            ADD_FAILURE() << "a write to a full disk succeeded";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), HasSubstr("cannot write " + file.string()));
        }
        EXPECT_THAT(Names(dir.Path()), ElementsAreArray(before));
        if (existing) {
            EXPECT_EQ(ReadBytes(file), "earlier");
        }
    }
}

TEST(OutputFileTest, ADeviceIsWrittenInPlaceAndItsFailureReported) {
    try {
        // On Linux each write to /dev/full fails as if the disk had no space left.
        WriteWholeFile("/dev/full", "x");
        ADD_FAILURE() << "a write to /dev/full succeeded";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("cannot write /dev/full"));
    }
    testing::TempDir dir;
    const std::filesystem::path fifo = dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader has to be open first, because opening a fifo for writing blocks until there is
    // one. O_NONBLOCK lets this open return without waiting for a writer.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    WriteWholeFile(fifo, "through the fifo");
    char read[64] = {};
    // The text is 16 bytes long, and the zeroed buffer of 64 leaves it terminated for the string
    // comparison below.
    EXPECT_EQ(::read(reader, read, sizeof read), 16);
    ::close(reader);
    EXPECT_STREQ(read, "through the fifo");
    // Putting a finished file in its place by renaming would have turned the fifo into a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(OutputFileTest, AWrittenFileReplacesTheOldOneWithItsModeAndFollowsALink) {
    testing::TempDir dir;
    const std::filesystem::path file = dir.Path() / "transcript.jsonl";
    std::ofstream(file) << "old";
    ::chmod(file.c_str(), 0640);
    const std::filesystem::path link = dir.Path() / "link";
    std::filesystem::create_symlink(file, link);
    {
        OutputFile output(link);
        output.Stream() << "new ";
        output.Stream() << kBytes;
        output.Commit();
    }
    EXPECT_EQ(ReadBytes(file), "new " + kBytes);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permissions, so 0640 must have been carried
    // over from the old file.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_THAT(Names(dir.Path()), ElementsAreArray({"link", "transcript.jsonl"}));
    // Without a commit the earlier file stays.
    {
        // Destroyed without Commit, so its text must reach neither the file nor a leftover beside
        // it.
        OutputFile abandoned(file);
        abandoned.Stream() << "never";
    }
    EXPECT_EQ(ReadBytes(file), "new " + kBytes);
    EXPECT_THAT(Names(dir.Path()), ElementsAreArray({"link", "transcript.jsonl"}));
}

}  // namespace
}  // namespace engine
