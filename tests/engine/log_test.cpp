#include "bimbop/engine/log/log.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <string>
#include <thread>

#include "engine/log/console_markup.h"
#include "engine/log/terminal_text.h"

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
    // Level and substring both have to match: "rok" is part of "broken", which was logged as Error
    // only.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "rok"));
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "rok"));
}

struct ConsoleCase {
    const char* line;
    const char* terminal;
    const char* elsewhere;
};

TEST(ConsoleTextTest, ColourTagsBecomeTerminalColoursOrAreRemoved) {
    // 00B6FF becomes 0;182;255, and an alpha byte is dropped. A closing tag writes a reset and
    // then the line's base colour again, here 33, even after an unknown colour such as mauve,
    // whose opening tag just vanishes. Malformed or unfinished colour tags stay as text, and so do
    // other tags.
    const ConsoleCase cases[] = {
        {"<color=#00B6FF>[Analytics Module] </color>Pending events? 0",
         "\033[38;2;0;182;255m[Analytics Module] \033[0m\033[33mPending events? 0",
         "[Analytics Module] Pending events? 0"},
        {"<color=#ff000080>a</color>", "\033[38;2;255;0;0ma\033[0m\033[33m", "a"},
        {"<color=Red>a</color>b", "\033[38;2;255;0;0ma\033[0m\033[33mb", "ab"},
        {"<color=mauve>a</color>", "a\033[0m\033[33m", "a"},
        {"plain 1 < 2 > 0", "plain 1 < 2 > 0", "plain 1 < 2 > 0"},
        {"<color=#12>x <color=#00B6FF", "<color=#12>x <color=#00B6FF",
         "<color=#12>x <color=#00B6FF"},
        {"<color=> <b>x</b>", "<color=> <b>x</b>", "<color=> <b>x</b>"},
        {"", "", ""},
    };
    for (const ConsoleCase& c : cases) {
        EXPECT_EQ(ConsoleText(c.line, true, "\033[33m"), c.terminal) << c.line;
        EXPECT_EQ(ConsoleText(c.line, false, "\033[33m"), c.elsewhere) << c.line;
    }
}

TEST(TerminalSafeTest, ControlCharactersBecomeVisibleEscapes) {
    const struct {
        std::string text;
        std::string safe;
    } cases[] = {
        {"\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
        {"a\tb\nc\rd\x7f", "a\tb\nc\\x0dd\\x7f"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"csi \xc2\x9b"
         "2J, \xc2\xa0 kept",
         "csi \\u009b2J, \xc2\xa0 kept"},
        {"caf\xc3\xa9 \xff\xc2", "caf\xc3\xa9 \xff\xc2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TerminalSafe(c.text), c.safe) << c.text;
    }
}

TEST(LogTest, ControlCharactersReachTheConsoleEscaped) {
    ::testing::internal::CaptureStderr();
    Log::Error("Upload: the service answered: \x1b]0;owned\x07\x1b[2J\nsecond line");
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("answered: \\x1b]0;owned\\x07\\x1b[2J\nsecond line"), std::string::npos)
        << console;
    if (isatty(STDERR_FILENO) != 1) {
        EXPECT_EQ(console.find('\x1b'), std::string::npos) << "a raw escape reached the terminal";
    }
}

TEST(LogTest, TheConsoleShowsWarningsAndAboveUnlessToldOtherwise) {
    ::testing::internal::CaptureStderr();
    Log::Info("<color=#00B6FF>[tag] </color>chatter");
    Log::Warning("<color=#00B6FF>[tag] </color>careful");
    Log::Error("broken");
    Log::SetConsoleLevel(LogLevel::Info);
    Log::Info("now shown");
    // The level is global, so it is put back for the tests that follow.
    Log::SetConsoleLevel(LogLevel::Warning);
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(console.find("chatter"), std::string::npos) << console;
    EXPECT_NE(console.find("careful"), std::string::npos) << console;
    EXPECT_NE(console.find("broken"), std::string::npos) << console;
    EXPECT_NE(console.find("now shown"), std::string::npos) << console;
    // The capture has ended, so this asks about the real stderr. On a terminal the text may hold
    // colour codes, hence the exact comparison only elsewhere.
    if (isatty(STDERR_FILENO) != 1) {
        EXPECT_EQ(console, "[tag] careful\nbroken\nnow shown\n");
    }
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
    // The writers have to finish before the lines are counted: 4 threads * 500 lines = 2000.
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
