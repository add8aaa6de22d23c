/*
 * Runs the analytics commands in-process against outboxes written to temporary directories, and
 * checks exit codes, printed text and HTML pages. Each test fills an outbox through Append, passes
 * its directory to the command through Analytics, Report or RunCommand, and then reads the
 * captured streams or the page from disk. Together the tests cover rows that cannot be read, bad
 * arguments, events still in the journal and control characters in event names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/command_line/analytics_command.h"
#include "app/command_line/command_run.h"
#include "app/scripted_play/temporary_directory.h"
#include "bimbop/sdk/outbox.h"

namespace app {
namespace {

namespace fs = std::filesystem;

using ::testing::HasSubstr;

// Runs `bimbop analytics ARGS...`; returns the exit code the program would give.
int Analytics(std::vector<std::string> arguments) {
    // The program name and subcommand go in front, so {"--json"} is parsed as `bimbop analytics
    // --json`.
    arguments.insert(arguments.begin(), {"bimbop", "analytics"});
    return RunCommandLine(
        [](CLI::App& cli, int& exitCode) {
            // The callback yields an empty path, so the tests name their data directories in the
            // arguments.
            AddAnalyticsCommand(cli, exitCode, [] { return fs::path(); });
        },
        arguments);
}

int Report(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "report");
    return Analytics(std::move(arguments));
}

struct Output {
    int exitCode;
    std::string out;
    std::string err;
};

// Captures both streams around one command. GoogleTest allows one capture per stream at a time, so
// this must not be called while another capture is open; both are closed again before it returns.
Output RunCommand(std::vector<std::string> arguments) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int exitCode = Analytics(std::move(arguments));
    std::string out = ::testing::internal::GetCapturedStdout();
    return {exitCode, std::move(out), ::testing::internal::GetCapturedStderr()};
}

// A file that cannot be opened gives an empty string, so a page that was never written shows up as
// a failed text match.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Append(sdk::Outbox& outbox, const std::string& name, std::string body) {
    sdk::OutboxEvent event;
    event.service = "amplitude";
    // Uses the current count as a suffix, so ids differ as long as the count grows with each
    // append. The time is the same for every event, so nothing here may depend on time to tell
    // rows apart.
    event.insertId = "id-" + std::to_string(outbox.Count("amplitude"));
    event.eventType = name;
    event.timeMs = 1'000;
    event.body = std::move(body);
    outbox.Append(event);
}

// Rows that are not what the clients write: each is named in a warning and left out, and
// everything else is still written, by every form of the command.
TEST(AnalyticsReportCommand, NoRowStopsTheInspector) {
    const TemporaryDirectory work;
    const fs::path player = work.Path() / "player";
    {
        // The inner block closes the outbox before the commands open the same directory.
        auto outbox = sdk::Outbox::Open(player);
        Append(*outbox, "Game_Level_Started", R"({"event_properties":{"levelstarted":"1"}})");
        // Brackets are balanced, so this is valid JSON that is rejected for its depth alone. The
        // next row hides the same nesting inside event_properties.
        Append(*outbox, "Deep", std::string(100'000, '[') + std::string(100'000, ']'));
        Append(*outbox, "Deep_Properties",
               R"({"event_properties":{"a":)" + std::string(100'000, '[') +
                   std::string(100'000, ']') + "}}");
        Append(*outbox, "Revenue_Array", R"({"event_properties":[1],"price":2,"quantity":1})");
        Append(*outbox, "Not_Json", "{");
        Append(*outbox, "Attribution_Text", R"({"eventValue":"[1"})");
        // A good row after the bad ones shows that reading goes on past them.
        Append(*outbox, "Game_Level_Started", R"({"event_properties":{"levelstarted":"2"}})");
    }
    const char* bad[] = {"Deep", "Deep_Properties", "Revenue_Array", "Not_Json",
                         "Attribution_Text"};

    const Output table = RunCommand({"--data-dir", player.string()});
    EXPECT_EQ(table.exitCode, 0) << table.err;
    // The table counts all seven rows, including those whose bodies it can only mark as
    // unreadable.
    EXPECT_THAT(table.out, HasSubstr("7 events wait"));
    EXPECT_THAT(table.out, HasSubstr("(unreadable body)"));

    const Output json = RunCommand({"--data-dir", player.string(), "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    // Parsing with exceptions off gives a discarded value on bad input, so the assertion below can
    // print the output instead of the test ending in a throw.
    const auto document = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_TRUE(document.is_object()) << json.out.substr(0, 500);
    // Seven rows less the five bad ones leaves the two level starts, in the order they were
    // appended.
    ASSERT_EQ(document["events"].size(), 2u);
    EXPECT_EQ(document["events"][0]["body"]["event_properties"]["levelstarted"], "1");
    EXPECT_EQ(document["events"][1]["body"]["event_properties"]["levelstarted"], "2");
    EXPECT_EQ(document["aggregates"]["levels"].size(), 2u);
    EXPECT_EQ(document["aggregates"]["skipped_events"], 5);
    for (const char* name : bad) {
        EXPECT_THAT(json.err, HasSubstr("skipped event")) << name;
        EXPECT_THAT(json.err, HasSubstr("'" + std::string(name) + "' (amplitude)")) << name;
    }
    EXPECT_THAT(json.err, HasSubstr("nested deeper than 64 levels"));
    EXPECT_THAT(json.err, HasSubstr("\"event_properties\" is not an object"));

    const fs::path page = work.Path() / "one.html";
    const Output html = RunCommand({"--data-dir", player.string(), "--html", page.string()});
    EXPECT_EQ(html.exitCode, 0) << html.err;
    EXPECT_THAT(Slurp(page), HasSubstr("<b>Game_Level_Started</b>"));
    EXPECT_THAT(html.err, HasSubstr("'Revenue_Array' (amplitude)"));

    const fs::path reportPage = work.Path() / "report.html";
    // Asks for both forms in one run: the JSON goes to standard output and the page to its file.
    const Output report =
        RunCommand({"report", player.string(), "--json", "--html", reportPage.string()});
    EXPECT_EQ(report.exitCode, 0) << report.err;
    const auto figures = nlohmann::json::parse(report.out, nullptr, false);
    ASSERT_TRUE(figures.is_object()) << report.out.substr(0, 500);
    // The directory's event count includes the skipped rows, while the aggregates report those
    // five separately.
    EXPECT_EQ(figures["data_dirs"][0]["events"], 7);
    EXPECT_EQ(figures["aggregates"]["skipped_events"], 5);
    EXPECT_THAT(Slurp(reportPage),
                HasSubstr("data-figure=\"level-2-started-players\" data-value=\"1\""));
}

TEST(AnalyticsReportCommand, AWrongDirectoryOrMissingOutputWritesNoReport) {
    const TemporaryDirectory work;
    const fs::path player = work.Path() / "player";
    // Opening the outbox is enough to make this a usable data directory; it stays empty, and
    // "nobody" is never created.
    sdk::Outbox::Open(player);
    const fs::path page = work.Path() / "report.html";
    // Exit code 1 covers directories that cannot be used: one that does not exist, and one given
    // twice, which "/." at the end does not disguise. Exit code 2 covers incomplete arguments: no
    // output form, or no directory.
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
        // No page may appear even when the first directory listed is good, so a failed run leaves
        // no partial report.
        EXPECT_FALSE(fs::exists(page)) << item.arguments.back();
    }
    // The same directory and page succeed here, which ties the failures above to their arguments
    // and shows that an empty outbox can be reported.
    EXPECT_EQ(Report({player.string(), "--html", page.string()}), 0);
    EXPECT_TRUE(fs::exists(page));
}

// Events still in the journal are seen by every command: those of a game that runs (its
// journal not yet moved) and those a killed game left behind.
TEST(AnalyticsCommands, SeeTheEventsStillInTheJournal) {
    const TemporaryDirectory work;
    const fs::path running = work.Path() / "running";
    // This outbox stays open during all three commands, so they read the directory while its owner
    // still holds it.
    auto game = sdk::Outbox::Open(running, {}, sdk::UpkeepRunner::Caller);
    Append(*game, "Game_Level_Started", R"({"event_properties":{"levelstarted":"1"}})");
    Append(*game, "Game_Level_Completed", R"({"event_properties":{"levelcompleted":"1"}})");
    const Output table = RunCommand({"--data-dir", running.string()});
    EXPECT_THAT(table.out, HasSubstr("2 events wait"));
    const Output json = RunCommand({"--data-dir", running.string(), "--json"});
    EXPECT_EQ(nlohmann::json::parse(json.out, nullptr, false)["events"].size(), 2u) << json.err;
    const Output report = RunCommand({"report", running.string(), "--json"});
    EXPECT_EQ(nlohmann::json::parse(report.out, nullptr, false)["data_dirs"][0]["events"], 2)
        << report.err;

    const fs::path killed = work.Path() / "killed";
    const pid_t child = ::fork();
    // The child leaves through _exit, which runs no destructors, so its outbox is never closed and
    // the three events stay as a killed game would leave them.
    if (child == 0) {
        auto outbox = sdk::Outbox::Open(killed, {}, sdk::UpkeepRunner::Caller);
        for (const char* name : {"a", "b", "c"}) {
            Append(*outbox, name, "{}");
        }
        ::_exit(0);
    }
    int status = 0;
    // Waiting for the child ensures that all its appends are done before the commands read the
    // directory.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Output flush = RunCommand({"flush", "--data-dir", killed.string()});
    // Nothing could be uploaded, so flush reports failure and keeps all three events; the table
    // run afterwards confirms they are still there.
    EXPECT_EQ(flush.exitCode, 1);
    EXPECT_THAT(flush.out, HasSubstr("amplitude: not uploaded"));
    EXPECT_THAT(flush.out, HasSubstr("3 events wait"));
    EXPECT_THAT(RunCommand({"--data-dir", killed.string()}).out, HasSubstr("3 events wait"));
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
        // These are real terminal sequences: ESC ]0; up to the bell sets the window title, and ESC
        // [2J clears the screen.
        event.eventType = "Level\x1b]0;owned\x07\x1b[2J";
        event.body = "{}";
        outbox->Append(event);
    }
    ::testing::internal::CaptureStdout();
    const int exitCode = Analytics({"--data-dir", dir.string()});
    const std::string table = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(table.find('\x1b'), std::string::npos) << table;
    // The doubled backslash matches the four printed characters \x1b, so the name stays readable
    // and is not simply dropped.
    EXPECT_NE(table.find("Level\\x1b]0;owned"), std::string::npos) << table;
}

}  // namespace
}  // namespace app
