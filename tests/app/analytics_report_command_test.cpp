#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line/analytics_command.h"
#include "app/scripted_play/temporary_directory.h"
#include "sdk/outbox.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Runs `bimbop analytics report ARGS...`; returns the exit code the program would give.
int Report(std::vector<std::string> arguments) {
    CLI::App cli;
    int exitCode = -1;
    AddAnalyticsCommand(cli, exitCode, [] { return fs::path(); });
    arguments.insert(arguments.begin(), {"bimbop", "analytics", "report"});
    std::vector<const char*> argv;
    for (const std::string& word : arguments) {
        argv.push_back(word.c_str());
    }
    try {
        cli.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError&) {
        return 2;
    }
    return exitCode;
}

TEST(AnalyticsReportCommand, AWrongDirectoryOrMissingOutputWritesNoReport) {
    const TemporaryDirectory work;
    const fs::path player = work.Path() / "player";
    sdk::Outbox::Open(player);
    const fs::path page = work.Path() / "report.html";
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {{player.string(), (work.Path() / "nobody").string(), "--html", page.string()}, 1},
        {{player.string(), player.string() + "/.", "--html", page.string()}, 1},
        {{player.string()}, 2},
        {{"--html", page.string()}, 2},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(Report(item.arguments), item.exitCode) << item.arguments.back();
        EXPECT_FALSE(fs::exists(page)) << item.arguments.back();
    }
    EXPECT_EQ(Report({player.string(), "--html", page.string()}), 0);
    EXPECT_TRUE(fs::exists(page));
}

// An event name with terminal controls in it reaches the table escaped, not as controls.
TEST(AnalyticsTableCommand, ControlCharactersInTheOutboxAreEscaped) {
    const TemporaryDirectory work;
    const fs::path dir = work.Path() / "player";
    {
        auto outbox = sdk::Outbox::Open(dir);
        sdk::OutboxEvent event;
        event.service = "amplitude";
        event.insertId = "id-1";
        event.eventType = "Level\x1b]0;owned\x07\x1b[2J";
        event.body = "{}";
        outbox->Append(event);
    }
    CLI::App cli;
    int exitCode = -1;
    AddAnalyticsCommand(cli, exitCode, [] { return fs::path(); });
    const std::string dirText = dir.string();
    const char* argv[] = {"bimbop", "analytics", "--data-dir", dirText.c_str()};
    ::testing::internal::CaptureStdout();
    cli.parse(4, argv);
    const std::string table = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(table.find('\x1b'), std::string::npos) << table;
    EXPECT_NE(table.find("Level\\x1b]0;owned"), std::string::npos) << table;
}

}  // namespace
}  // namespace app
