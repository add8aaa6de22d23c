/*
 * Checks what the settings store guarantees between processes: a writer killed at any moment
 * leaves a whole flush behind, and an open directory is refused to a second process. A child
 * program does the writing and reports over a pipe, one line at a time. The parent reads those
 * lines, waits for the child to end and compares them with what it finds in the directory or in
 * the exit status.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <thread>

#include "bimbop/engine/log/log.h"
#include "bimbop/engine/store/stored_settings.h"
#include "support/child_process.h"
#include "support/replay_seed.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using ::testing::IsEmpty;

// Accepts a line only if all of it is a number: "12" gives 12, while "12x" and an empty line give
// nullopt. This keeps an error message from the child from passing as a generation.
std::optional<int> ParseGeneration(const std::string& line) {
    int value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || end != line.data() + line.size()) {
        return std::nullopt;
    }
    return value;
}

TEST(StoreProcessTest, WriterKilledAtRandomMomentsLeavesOneWholeFlush) {
    constexpr int kKeys = 50;
    constexpr int kRounds = 60;
    // One directory serves all the rounds, so each writer starts from what the previous kill left
    // behind.
    testing::TempDir dir;
    const unsigned seed = testing_support::ReplaySeed();
    SCOPED_TRACE(testing_support::SeedTrace(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(1, 30);
    int flushesBeforeKills = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        testing_support::ChildProcess child(BIMBOP_STORE_KILL_CHILD,
                                            {dir.Path().string(), std::to_string(kKeys)}, true);
        // Waiting for the first line means the delay starts only once the store is open, so the
        // kill hits a working writer and not its startup.
        const std::optional<std::string> opened = child.ReadLine();
        ASSERT_TRUE(opened.has_value()) << "the writer exited before opening the store";
        std::optional<int> reported = ParseGeneration(*opened);
        ASSERT_TRUE(reported.has_value()) << *opened;
        const int atOpen = *reported;
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        child.Kill();
        const int status = child.Wait();
        // A child that exited by itself would make the round prove nothing, so only an end by
        // SIGKILL counts.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own, status " << status;
        int lastFlushed = atOpen;
        // Reads what the child had still written to the pipe before it died; the last line names
        // the newest flush it reported. Opened at 4 with a last line of 9, the round adds 5 to the
        // total.
        while (const std::optional<std::string> line = child.ReadLine()) {
            reported = ParseGeneration(*line);
            ASSERT_TRUE(reported.has_value()) << *line;
            lastFlushed = *reported;
        }
        flushesBeforeKills += lastFlushed - atOpen;

        LogCapture capture;
        // Opened only after Wait, when the dead child no longer holds the directory.
        const auto store = StoredSettings::Open(dir.Path());
        EXPECT_THAT(capture.Lines(LogLevel::Error), IsEmpty());
        const int generation = store->GetInt("generation");
        // A flush that returned is on disk; the one cut short is either all there or absent.
        ASSERT_TRUE(generation == lastFlushed || generation == lastFlushed + 1)
            << "stored generation " << generation << ", last flushed " << lastFlushed;
        const std::string first = store->GetString("k0");
        // Each value carries its generation before the '#'. At generation 0 no flush has landed,
        // so k0 is missing and there is nothing to compare.
        if (generation != 0) {
            ASSERT_EQ(first.substr(0, first.find('#')), std::to_string(generation));
        }
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = "k" + std::to_string(i);
            // Either all keys exist or none do, and all hold the text of k0. A key left from
            // another flush would differ from it and show a torn write.
            ASSERT_EQ(store->HasKey(key), generation != 0) << key;
            ASSERT_EQ(store->GetString(key), first) << key;
        }
    }
    EXPECT_GT(flushesBeforeKills, 0) << "no kill landed after a flush, so none was tested";
}

TEST(StoreProcessTest, AnotherProcessIsRefusedTheDirectoryWhileItIsOpen) {
    testing::TempDir dir;
    auto store = StoredSettings::Open(dir.Path());
    testing_support::ChildProcess child(BIMBOP_STORE_KILL_CHILD, {dir.Path().string(), "1"}, true);
    const std::optional<std::string> message = child.ReadLine();
    // The refusal must be an ordinary exit with status 2, not a crash, so both parts of the status
    // are checked.
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status;
    EXPECT_EQ(message,
              "stored settings in " + dir.Path().string() + " are in use by another process");
}

}  // namespace
}  // namespace engine
