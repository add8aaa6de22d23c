#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line/analytics_report.h"
#include "app/command_line/analytics_report_figures.h"

namespace app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Collects events into a snapshot. The session field is copied into each event as it is added, so
// it must be set before the events that belong to it.
struct Recorder {
    OutboxSnapshot snapshot;
    std::int64_t session = 0;

    // An analytics event with these properties, at `time` seconds.
    void Amplitude(double time, std::string name, const std::string& properties) {
        Add("amplitude", time, std::move(name), R"({"event_properties":)" + properties + "}");
    }
    // An attribution event: its values are JSON text inside the body.
    void AppsFlyer(double time, std::string name, const std::string& values) {
        // dump escapes the inner JSON, so eventValue arrives as a string that has to be parsed a
        // second time.
        Add("appsflyer", time, std::move(name), nlohmann::json{{"eventValue", values}}.dump());
    }
    void Add(std::string service, double time, std::string name, std::string body) {
        sdk::OutboxEvent event;
        // Taken before the event is appended, so the numbers run 1, 2, 3 and so on.
        event.sequence = static_cast<std::int64_t>(snapshot.events.size()) + 1;
        event.service = std::move(service);
        event.eventType = std::move(name);
        event.timeMs = static_cast<std::int64_t>(time * 1000);
        event.sessionId = session;
        event.body = std::move(body);
        snapshot.events.push_back(std::move(event));
    }
};

// Player one: a session with level 1 (a hint) and level 2 started, a pause of 30 s in level 2
// (the module's sessions; the client's session id stays the same), level 2 completed in the
// next session; an advert between levels belongs to no level, one after the pause to level 2.
// Player two (on the attribution service, no session events): level 1 only, and one event
// that keeps failing to upload and cannot be read.
std::vector<OutboxSnapshot> TwoPlayers() {
    Recorder one;
    one.session = 1'000;
    one.Amplitude(0, "LAUNCH_SESSION_STARTED", R"({"session_during_day":1,"time_since_last":0})");
    one.Amplitude(1, "Game_Level_Started", R"({"levelstarted":"1"})");
    one.Amplitude(5, "Ads_Watched", R"({"type":"rewarded"})");
    one.Amplitude(11, "Game_Level_Completed",
                  R"({"hintused":"true","levelcompleted":"1","levelcompletedtime":"10"})");
    one.Amplitude(12, "Ads_Watched", R"({"type":"rewarded"})");
    one.Amplitude(13, "Game_Level_Started", R"({"levelstarted":"2"})");
    one.Amplitude(31, "LAUNCH_SESSION_COMPLETED", R"({"session_time":31})");
    one.Amplitude(61, "LAUNCH_SESSION_STARTED", R"({"session_during_day":2,"time_since_last":30})");
    one.Amplitude(62, "Ads_Watched", R"({"type":"rewarded"})");
    one.Amplitude(104, "Game_Level_Completed",
                  R"({"hintused":"false","levelcompleted":"2","levelcompletedtime":"91"})");
    one.Amplitude(110, "LAUNCH_SESSION_COMPLETED", R"({"session_time":49})");

    Recorder two;
    two.session = 5'000;
    two.AppsFlyer(6, "Game_Level_Started", R"({"levelstarted":"1"})");
    two.AppsFlyer(27, "Game_Level_Completed",
                  R"({"hintused":"false","levelcompleted":1,"levelcompletedtime":20})");
    two.Add("amplitude", 28, "Game_Level_Started", "not json");
    two.snapshot.events.back().attempts = 2;
    return {one.snapshot, two.snapshot};
}

TEST(AnalyticsFiguresTest, LevelsCountPlayersTimesAndTheHintsOfTheLevelBeingPlayed) {
    const PlaytestFigures figures = ComputeFigures(TwoPlayers());
    EXPECT_EQ(figures.players, 2u);
    ASSERT_EQ(figures.levels.size(), 2u);

    const LevelFigures& first = figures.levels[0];
    EXPECT_EQ(first.level, 1);
    EXPECT_EQ(first.starts, 2u);
    EXPECT_EQ(first.playersStarted, 2u);
    EXPECT_EQ(first.playersCompleted, 2u);
    EXPECT_EQ(first.playersDropped, 1u);  // player two never started level 2
    EXPECT_EQ(first.completionSeconds.count, 2u);
    EXPECT_DOUBLE_EQ(first.completionSeconds.median, 15);
    EXPECT_DOUBLE_EQ(first.completionSeconds.min, 10);
    EXPECT_DOUBLE_EQ(first.completionSeconds.max, 20);
    EXPECT_DOUBLE_EQ(first.playSeconds.median, 15);
    EXPECT_EQ(first.advertsWatched, 1u);
    EXPECT_EQ(first.completionsWithHint, 1u);
    EXPECT_EQ(first.playersWithHint, 1u);

    const LevelFigures& second = figures.levels[1];
    EXPECT_EQ(second.starts, 1u);
    EXPECT_EQ(second.playersStarted, 1u);
    EXPECT_EQ(second.completions, 1u);
    EXPECT_EQ(second.playersDropped, std::nullopt);
    // As the game reports it, and less the 30 s in the background.
    EXPECT_DOUBLE_EQ(second.completionSeconds.median, 91);
    EXPECT_DOUBLE_EQ(second.playSeconds.median, 61);
    EXPECT_EQ(second.advertsWatched, 1u);
    EXPECT_EQ(figures.advertsOutsideLevels, 1u);
}

TEST(AnalyticsFiguresTest, SessionsAndServicesCountEveryPlayer) {
    std::ostringstream warnings;
    const PlaytestFigures figures = ComputeFigures(TwoPlayers(), &warnings);
    // The module's two sessions of player one, though the client kept one session id.
    EXPECT_EQ(figures.sessions, 2u);
    EXPECT_EQ(figures.sessionPlayers, 1u);
    EXPECT_EQ(figures.sessionSeconds.count, 2u);
    EXPECT_DOUBLE_EQ(figures.sessionSeconds.median, 40);
    EXPECT_EQ(figures.lengthPlayers, 1u);
    // The pause, as the second session's start reports it.
    ASSERT_EQ(figures.gapSeconds.count, 1u);
    EXPECT_DOUBLE_EQ(figures.gapSeconds.median, 30);
    EXPECT_EQ(figures.gapPlayers, 1u);

    // The unreadable event is named, left out of the figures, and still counted as waiting.
    EXPECT_EQ(figures.skippedEvents, 1u);
    EXPECT_THAT(warnings.str(), HasSubstr("skipped event 3 'Game_Level_Started' (amplitude)"));
    ASSERT_EQ(figures.services.size(), 2u);
    EXPECT_EQ(figures.services[0].service, "amplitude");
    EXPECT_EQ(figures.services[0].waiting, 11u);
    EXPECT_EQ(figures.services[0].retrying, 1u);
    EXPECT_EQ(figures.services[0].players, 2u);
    EXPECT_EQ(figures.services[1].service, "appsflyer");
    EXPECT_EQ(figures.services[1].waiting, 2u);
    EXPECT_EQ(figures.services[1].players, 1u);
}

TEST(AnalyticsFiguresTest, SpreadInterpolatesItsQuartiles) {
    // Expected values are in the order count, min, q1, median, q3, max. A quartile sits at its
    // fraction of n - 1 in the sorted list: for 1, 2, 3, 4 the first is at 0.25 * 3 = 0.75, giving
    // 1.75, and for 1, 3, 7 the third is at 1.5, halfway between 3 and 7, giving 5. An empty list
    // gives zeros.
    const struct {
        std::vector<double> values;
        Spread expected;
    } cases[] = {
        {{}, {0, 0, 0, 0, 0, 0}},
        {{5}, {1, 5, 5, 5, 5, 5}},
        {{4, 1, 3, 2}, {4, 1, 1.75, 2.5, 3.25, 4}},
        {{7, 1, 3}, {3, 1, 2, 3, 5, 7}},
    };
    for (const auto& item : cases) {
        const Spread spread = Spread::Of(item.values);
        EXPECT_EQ(spread.count, item.expected.count);
        EXPECT_DOUBLE_EQ(spread.min, item.expected.min);
        EXPECT_DOUBLE_EQ(spread.q1, item.expected.q1);
        EXPECT_DOUBLE_EQ(spread.median, item.expected.median);
        EXPECT_DOUBLE_EQ(spread.q3, item.expected.q3);
        EXPECT_DOUBLE_EQ(spread.max, item.expected.max);
    }
}

TEST(AnalyticsFiguresTest, TheStreamedJsonIsTheTwoSpaceFormWithTheFiguresUnderTheirOwnKey) {
    OutboxSnapshot snapshot = TwoPlayers()[0];
    snapshot.dataDir = "/data";
    // Bytes that are not UTF-8 are replaced, not a failure halfway through the output.
    snapshot.events[1].insertId = "id\xff";
    std::ostringstream out;
    std::ostringstream warnings;
    WriteOutboxJson(out, snapshot, warnings);
    const auto json = nlohmann::ordered_json::parse(out.str());
    EXPECT_EQ(out.str(), json.dump(2) + "\n");
    std::vector<std::string> keys;
    for (const auto& item : json.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"data_dir", "appsflyer_id", "facebook", "events",
                                              "aggregates"}));
    EXPECT_EQ(json["events"].size(), snapshot.events.size());
    EXPECT_EQ(json["events"][1]["insert_id"], "id\xEF\xBF\xBD");
    EXPECT_EQ(json["aggregates"], FiguresJson(ComputeFigures(std::span(&snapshot, 1))));
    EXPECT_EQ(json["aggregates"]["levels"][0]["hints"]["adverts_watched"], 1);

    std::ostringstream empty;
    WriteOutboxJson(empty, OutboxSnapshot{}, warnings);
    EXPECT_THAT(empty.str(), HasSubstr("\"events\": [],\n"));
    EXPECT_EQ(empty.str(), nlohmann::ordered_json::parse(empty.str()).dump(2) + "\n");
}

// One completion of 2,261 s beside completions of 6 to 12 s: the short ones still span a good
// part of the chart instead of collapsing to a tick at its start.
TEST(AnalyticsFiguresTest, ALongCompletionDoesNotFlattenTheOthers) {
    Recorder player;
    const struct {
        int level;
        int seconds;
    } completions[] = {{1, 6}, {1, 12}, {2, 2261}};
    double at = 0;
    for (const auto& completion : completions) {
        const std::string level = std::to_string(completion.level);
        player.Amplitude(at, "Game_Level_Started", R"({"levelstarted":")" + level + R"("})");
        at += completion.seconds;
        player.Amplitude(at, "Game_Level_Completed",
                         R"({"levelcompleted":")" + level + R"(","levelcompletedtime":")" +
                             std::to_string(completion.seconds) + R"("})");
    }
    std::ostringstream warnings;
    const std::string html = OutboxHtml({player.snapshot}, warnings);
    const std::string chart = html.substr(html.find("<svg class=\"chart completion-time\""));
    // The median marks, level by level, and where the bars run.
    std::vector<double> medians;
    const std::string mark = "<line class=\"median\" x1=\"";
    for (auto found = chart.find(mark); found != std::string::npos && found < chart.find("</svg>");
         found = chart.find(mark, found + 1)) {
        medians.push_back(std::stod(chart.substr(found + mark.size())));
    }
    ASSERT_EQ(medians.size(), 2u);
    const double barStart = 40;
    const double barEnd = 336;
    EXPECT_GT((medians[0] - barStart) / (barEnd - barStart), 0.25) << chart.substr(0, 1500);
    EXPECT_NEAR(medians[1], barEnd, 1);
}

TEST(AnalyticsFiguresTest, ChartLabelsFromTheOutboxAreEscaped) {
    std::vector<OutboxSnapshot> snapshots = TwoPlayers();
    snapshots[1].events.back().service = "<svg onload=alert(1)>";
    std::ostringstream warnings;
    const std::string html = OutboxHtml(snapshots, warnings);
    EXPECT_THAT(html, Not(HasSubstr("<svg onload")));
    EXPECT_THAT(html, HasSubstr(">&lt;svg onload=alert(1)&gt;</text>"));
    EXPECT_THAT(html, HasSubstr("data-figure=\"level-1-started-players\" data-value=\"2\""));
}

}  // namespace
}  // namespace app
