#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line/analytics_command.h"
#include "app/command_line/command_run.h"
#include "app/scripted_play/temporary_directory.h"
#include "sdk/outbox.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Runs `bimbop analytics report ARGS...`; returns the exit code the program would give.
int Report(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"bimbop", "analytics", "report"});
    return RunCommandLine(
        [](CLI::App& cli, int& exitCode) {
            AddAnalyticsCommand(cli, exitCode, [] { return fs::path(); });
        },
        arguments);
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

}  // namespace
}  // namespace app
