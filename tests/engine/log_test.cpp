#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <thread>

namespace engine {
namespace {

TEST(LogTest, CaptureKeepsLinesExactlyAsGivenWithTheirLevels) {
    LogCapture capture;
    Log::Info("<color=#00B6FF>[tag] </color>hello");
    Log::Warning("careful");
    Log::Error("broken");
    Log::Exception("thrown");
    const std::vector<LogEntry> expected = {{LogLevel::Info, "<color=#00B6FF>[tag] </color>hello"},
                                            {LogLevel::Warning, "careful"},
                                            {LogLevel::Error, "broken"},
                                            {LogLevel::Exception, "thrown"}};
    EXPECT_EQ(capture.Entries(), expected);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "rok"));
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "rok"));
}

TEST(LogTest, LinesFromManyThreadsAreNeitherLostNorTorn) {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) {
                Log::Info("a line of fixed length");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const auto lines = capture.Lines(LogLevel::Info);
    ASSERT_EQ(lines.size(), 2000u);
    for (const auto& line : lines) {
        ASSERT_EQ(line, "a line of fixed length");
    }
}

}  // namespace
}  // namespace engine
