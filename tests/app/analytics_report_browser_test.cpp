#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line/analytics_command.h"
#include "app/command_line/command_run.h"
#include "bimbop/sdk/outbox.h"
#include "play_fixture.h"
#include "support/child_process.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

// Level 1 solved; level 2 solved after a rewarded advert opened its hint, with a long pause
// and a short one in it; a restart, level 3 started and left.
constexpr const char* kPlaytest = R"(frames 10
click Start
solve
wait 2.5
click Next
wait 2
pause
wait 400
resume
frames 2
click Hint
wait 6
click Close
frames 2
click CloseHint
wait 3
pause
wait 20
resume
frames 2
solve
wait 2.5
quit
restart
frames 10
click Start
wait 4
quit
)";
// Level 2's seconds on screen in the playtest, from its start to its completion: the waits
// and frames outside the pauses.
constexpr double kLevel2OnScreen = 2 + 6 + 3 + 2.5;
constexpr double kLevel2InBackground = 420;

// Solves level 1 and quits, so level 1 has two players while the later levels have only the first
// one.
constexpr const char* kShortPlaytest = "frames 10\nclick Start\nwait 5\nsolve\nwait 2.5\nquit\n";

// The whole script runs inside the constructor, so a finished object already has its outbox
// filled. The settings must therefore be set before Play. EXPECT is used because Google Test's
// ASSERT cannot return from a constructor; a failed play is reported and the test continues.
struct WorkingPlaytest : PlaySetup {
    explicit WorkingPlaytest(const char* script) {
        settings.services = ServicesMode::Real;
        settings.servicesConfig = sdk::ServicesConfig{};
        settings.servicesConfig.attribution = "organic:1";
        const Played played = Play(script, settings);
        EXPECT_EQ(played.exitCode, 0) << played.text;
    }
};

fs::path OutputDir() {
    // The build's test folder under ctest; the system's temporary folder otherwise.
    const char* helpers = std::getenv("BIMBOP_TEST_HELPER_DIR");
    const fs::path dir =
        fs::path(helpers != nullptr ? helpers : fs::temp_directory_path()) / "analytics_report";
    // An existing directory is not an error, so files of an earlier run can still be here. The
    // test removes the page and the images before making them again.
    fs::create_directories(dir);
    return dir;
}

// Runs the system's Chromium headless on `page` with a fresh profile; returns its stdout.
// Its own diagnostics go to chromium.log beside the page.
std::string Chromium(const fs::path& page, std::vector<std::string> arguments,
                     const fs::path& profile) {
    // In the shell line, "sh" fills $0 and the log path fills $1; shift then leaves only the
    // browser command in "$@". exec replaces the shell, so the status read below comes from
    // timeout, which ends a browser still running after 90 seconds and then exits with 124. The
    // log is appended to because several runs share it.
    std::vector<std::string> words{"-c",
                                   R"(log=$1; shift; exec timeout 90 "$@" 2>>"$log")",
                                   "sh",
                                   (page.parent_path() / "chromium.log").string(),
                                   "chromium",
                                   "--headless",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--hide-scrollbars",
                                   "--user-data-dir=" + profile.string()};
    if (geteuid() == 0) {
        words.push_back("--no-sandbox");  // Chromium refuses to run as root with its sandbox
    }
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The page comes after all the options, and its path is made absolute because a file URL
    // cannot be relative to the working directory.
    words.push_back("file://" + fs::absolute(page).string());
    testing_support::ChildProcess chromium("/bin/sh", words);
    std::string output;
    // Output is read to its end before Wait, since a child that blocks on a full pipe would never
    // exit.
    while (const auto line = chromium.ReadLine()) {
        output += *line + "\n";
    }
    const int status = chromium.Wait();
    // The exit code has meaning only after a normal exit, so WIFEXITED is tested first and a
    // browser killed by a signal also counts as a failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "chromium failed on " << page << " (status " << status << "); see "
        << (page.parent_path() / "chromium.log");
    return output;
}

// Every figure cell of the page: data-figure -> data-value.
std::map<std::string, double> FiguresOf(const std::string& dom) {
    std::map<std::string, double> figures;
    // The two attributes must stand next to each other in this order, separated by one space. A
    // value that is not a number makes std::stod throw, and a repeated name keeps its last value.
    const std::regex figure(R"re(data-figure="([^"]+)" data-value="([^"]+)")re");
    for (auto match = std::sregex_iterator(dom.begin(), dom.end(), figure);
         match != std::sregex_iterator(); ++match) {
        figures[(*match)[1]] = std::stod((*match)[2]);
    }
    return figures;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search moves on by one character, so overlapping matches count too: "aa" occurs twice in
    // "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Takes a copy, so sorting leaves the caller's list alone. The list must not be empty, or middle -
// 1 would wrap around. For {20, 10} the middle index is 1 and the result is (10 + 20) / 2 = 15.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double NumberIn(const nlohmann::json& properties, const char* key) {
    const auto& value = properties.at(key);
    return value.is_string() ? std::stod(value.get<std::string>()) : value.get<double>();
}

// The figures the page should show, counted straight from the outboxes: sessions are the
// analytics module's own, and a level's play time is its reported time less the gaps of the
// sessions started while it was played.
std::map<std::string, double> ExpectedFigures(const std::vector<const PlaySetup*>& players) {
    std::map<int, std::set<std::size_t>> started;
    std::map<int, std::set<std::size_t>> completed;
    std::map<int, std::vector<double>> playTimes;
    std::map<int, std::vector<double>> reportedTimes;
    std::map<std::string, double> expected;
    std::size_t adverts = 0;
    std::size_t sessions = 0;
    std::vector<double> lengths;
    std::vector<double> gaps;
    for (std::size_t player = 0; player < players.size(); ++player) {
        bool hadSession = false;
        int playing = 0;
        double background = 0;
        for (const sdk::OutboxEvent& event :
             sdk::Outbox::Open(players[player]->dataDir.Path())->All()) {
            expected["service-" + event.service + "-waiting"] += 1;
            const auto body = nlohmann::json::parse(event.body);
            const auto properties = body.value("event_properties", nlohmann::json::object());
            if (event.eventType == "Game_Level_Started") {
                playing = std::stoi(properties["levelstarted"].get<std::string>());
                background = 0;
                started[playing].insert(player);
            } else if (event.eventType == "Game_Level_Completed") {
                const int level = std::stoi(properties["levelcompleted"].get<std::string>());
                completed[level].insert(player);
                const double reported = NumberIn(properties, "levelcompletedtime");
                reportedTimes[level].push_back(reported);
                playTimes[level].push_back(reported - (level == playing ? background : 0));
                playing = 0;
            } else if (event.eventType == "Ads_Watched") {
                ++adverts;
            } else if (event.eventType == "LAUNCH_SESSION_STARTED") {
                ++sessions;
                if (hadSession) {
                    gaps.push_back(NumberIn(properties, "time_since_last"));
                    background += playing != 0 ? gaps.back() : 0;
                }
                hadSession = true;
            } else if (event.eventType == "LAUNCH_SESSION_COMPLETED") {
                lengths.push_back(NumberIn(properties, "session_time"));
            }
        }
    }
    expected["players"] = static_cast<double>(players.size());
    expected["sessions"] = static_cast<double>(sessions);
    expected["session-length-count"] = static_cast<double>(lengths.size());
    expected["session-length-median"] = Median(lengths);
    expected["session-gap-count"] = static_cast<double>(gaps.size());
    expected["session-gap-median"] = Median(gaps);
    for (const auto& [level, who] : started) {
        const std::string prefix = "level-" + std::to_string(level) + "-";
        expected[prefix + "started-players"] = static_cast<double>(who.size());
        expected[prefix + "completed-players"] = static_cast<double>(completed[level].size());
        if (!playTimes[level].empty()) {
            expected[prefix + "play-time-median"] = Median(playTimes[level]);
            expected[prefix + "reported-time-median"] = Median(reportedTimes[level]);
        }
    }
    // The playtest watches its only advert in level 2.
    expected["level-2-adverts"] = static_cast<double>(adverts);
    return expected;
}

TEST(AnalyticsReportBrowser, ThePlaytestReportRendersItsChartsWithTheOutboxFigures) {
    const WorkingPlaytest first(kPlaytest);
    const WorkingPlaytest second(kShortPlaytest);
    const fs::path out = OutputDir();
    const fs::path page = out / "report.html";
    fs::remove(page);

    const int exitCode = RunCommandLine(
        [](CLI::App& cli, int& code) { AddAnalyticsCommand(cli, code, [] { return fs::path(); }); },
        {"bimbop", "analytics", "report", first.dataDir.Path().string(),
         second.dataDir.Path().string(), "--html", page.string()});
    ASSERT_EQ(exitCode, 0);

    std::ifstream file(page);
    const std::string html((std::istreambuf_iterator<char>(file)), {});
    // Self-contained: nothing to fetch, no script.
    for (const char* outside : {"<script", "src=", "href=", "url(", "@import", "https:"}) {
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    }

    const TemporaryDirectory profiles;
    const std::string dom = Chromium(page, {"--dump-dom"}, profiles.Path() / "dom");
    EXPECT_EQ(Count(dom, "<svg class=\"chart "), 5u) << dom.substr(0, 2000);
    const std::map<std::string, double> shown = FiguresOf(dom);
    const std::map<std::string, double> expected = ExpectedFigures({&first, &second});
    ASSERT_GE(expected.count("level-3-started-players"), 1u);
    EXPECT_GE(expected.at("level-2-adverts"), 1);
    EXPECT_EQ(expected.at("level-1-started-players"), 2);
    // Two launches of the first player with two pauses, one launch of the second.
    EXPECT_EQ(expected.at("sessions"), 5);
    EXPECT_EQ(expected.at("session-gap-count"), 3);
    // Level 2 on screen, to the second: the pauses are in what the game reports, not in the
    // play time.
    ASSERT_EQ(expected.count("level-2-play-time-median"), 1u);
    EXPECT_NEAR(expected.at("level-2-play-time-median"), kLevel2OnScreen, 2);
    EXPECT_NEAR(expected.at("level-2-reported-time-median"), kLevel2OnScreen + kLevel2InBackground,
                2);
    // The product-analytics client's sessions: a new one after the long pause, whose id is
    // its first event's time; the short pause and the restart go on with it.
    std::vector<std::int64_t> clientSessions;
    std::vector<std::int64_t> sessionStarts;
    for (const sdk::OutboxEvent& event : sdk::Outbox::Open(first.dataDir.Path())->All()) {
        if (event.service != "amplitude") {
            continue;
        }
        if (clientSessions.empty() || clientSessions.back() != event.sessionId) {
            clientSessions.push_back(event.sessionId);
        }
        if (event.eventType == "LAUNCH_SESSION_STARTED") {
            sessionStarts.push_back(event.timeMs);
        }
    }
    ASSERT_EQ(sessionStarts.size(), 4u);
    ASSERT_EQ(clientSessions.size(), 2u);
    EXPECT_EQ(clientSessions[1], sessionStarts[1]);

    for (const auto& [name, value] : expected) {
        const auto found = shown.find(name);
        ASSERT_NE(found, shown.end()) << "no figure " << name << " in the page";
        EXPECT_DOUBLE_EQ(found->second, value) << name;
    }
    std::size_t levels = 0;
    for (const auto& [name, value] : expected) {
        levels += name.ends_with("-started-players") ? 1 : 0;
    }
    const std::string funnel = dom.substr(dom.find("<svg class=\"chart funnel\""));
    EXPECT_EQ(Count(funnel.substr(0, funnel.find("</svg>")), "class=\"started\""), levels);

    // Nothing wider than the window, on a desktop screen and on a phone: a page of two frames
    // measures the report inside each once everything has loaded.
    const fs::path frames = out / "widths.html";
    std::ofstream(frames) << R"(<!DOCTYPE html><html><body>
<iframe id="desktop" src="report.html" style="width:1280px;height:900px"></iframe>
<iframe id="phone" src="report.html" style="width:390px;height:900px"></iframe>
<pre id="widths"></pre>
<script>
window.addEventListener("load", () => {
  const widths = [];
  for (const frame of document.querySelectorAll("iframe")) {
    const root = frame.contentDocument.documentElement;
    widths.push(frame.id + " " + root.scrollWidth + " " + root.clientWidth);
  }
  document.getElementById("widths").textContent = widths.join(";");
});
</script></body></html>)";
    const std::string measured =
        Chromium(frames, {"--dump-dom", "--allow-file-access-from-files"}, profiles.Path() / "w");
    std::smatch widths;
    ASSERT_TRUE(
        std::regex_search(measured, widths, std::regex(R"(desktop (\d+) (\d+);phone (\d+) (\d+))")))
        << measured;
    EXPECT_LE(std::stoi(widths[1]), std::stoi(widths[2])) << "desktop overflows";
    EXPECT_LE(std::stoi(widths[3]), std::stoi(widths[4])) << "phone overflows";

    for (const auto& [name, size] :
         {std::pair{"report-1280.png", "1280,2200"}, std::pair{"report-390.png", "390,3000"}}) {
        fs::remove(out / name);
        Chromium(page,
                 {std::string("--window-size=") + size, "--screenshot=" + (out / name).string()},
                 profiles.Path() / name);
        ASSERT_TRUE(fs::exists(out / name)) << name;
        EXPECT_GT(fs::file_size(out / name), 10'000u) << name;
    }
}

}  // namespace
}  // namespace app::testing
