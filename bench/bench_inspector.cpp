// The outbox inspector over events with very many user properties: reading such bodies,
// and the report of their figures and page, must cost time linear in the data.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line/analytics_report.h"
#include "app/command_line/outbox_body.h"

namespace {

// `events` level events, each with `keys` user properties.
app::OutboxSnapshot WideEvents(std::size_t events, std::size_t keys) {
    std::string userProperties = "{";
    for (std::size_t key = 0; key < keys; ++key) {
        userProperties += (key == 0 ? "\"property_" : ",\"property_") + std::to_string(key) +
                          "\":\"value " + std::to_string(key) + "\"";
    }
    userProperties += "}";
    app::OutboxSnapshot snapshot;
    snapshot.dataDir = "/bench";
    for (std::size_t at = 0; at < events; ++at) {
        sdk::OutboxEvent event;
        event.sequence = static_cast<std::int64_t>(at) + 1;
        event.service = "amplitude";
        event.insertId = "id-" + std::to_string(at);
        event.eventType = "Game_Level_Started";
        event.timeMs = 1'000 * static_cast<std::int64_t>(at);
        event.body = R"({"event_type":"Game_Level_Started","event_properties":{"levelstarted":")" +
                     std::to_string(at + 1) + R"("},"user_properties":)" + userProperties + "}";
        snapshot.events.push_back(std::move(event));
    }
    return snapshot;
}

void BM_ReadBodyWithManyUserProperties(benchmark::State& state) {
    const auto snapshot = WideEvents(1, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto read = app::ReadOutboxEvent(snapshot.events.front());
        benchmark::DoNotOptimize(read);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadBodyWithManyUserProperties)
    ->RangeMultiplier(4)
    ->Range(1'250, 80'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// 14 events of 80,000 user properties each: the report's figures as JSON, and its page.
void BM_ReportOverWideEvents(benchmark::State& state) {
    const std::vector<app::OutboxSnapshot> snapshots{WideEvents(14, 80'000)};
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream warnings;
        app::WriteReportJson(out, snapshots, warnings);
        const std::string page = app::OutboxHtml(snapshots, warnings);
        benchmark::DoNotOptimize(page.size());
    }
}
BENCHMARK(BM_ReportOverWideEvents)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
