// Writing and reading a queue of pending events stored as one JSON record, the heaviest
// record the analytics module keeps: it is written again after every tracked event.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "bimbop/engine/json/json_record.h"

namespace {

// Keys and values lie in parallel vectors: a value belongs to the key at the same index, so both
// vectors of a pair must grow together, as they do in MakeQueue.
struct QueuedEvent {
    std::string eventName;
    std::vector<std::string> eventDataKeys;
    std::vector<std::string> eventDataValues;
    std::vector<std::string> userDataKeys;
    std::vector<std::string> userDataValues;
    std::int32_t endPoint = 0;

    // Ties each JSON name to a member by pointer. The two names are independent: renaming a member
    // leaves the JSON alone, while changing a string here changes it.
    static constexpr auto JsonFields() {
        using engine::JsonField;
        return std::tuple{JsonField("eventName", &QueuedEvent::eventName),
                          JsonField("m_eventDataKeys", &QueuedEvent::eventDataKeys),
                          JsonField("m_eventDataValues", &QueuedEvent::eventDataValues),
                          JsonField("m_userDataKeys", &QueuedEvent::userDataKeys),
                          JsonField("m_userDataValues", &QueuedEvent::userDataValues),
                          JsonField("endPoint", &QueuedEvent::endPoint)};
    }
};

struct EventQueue {
    std::vector<QueuedEvent> events;
    static constexpr auto JsonFields() {
        return std::tuple{engine::JsonField("m_data", &EventQueue::events)};
    }
};

// Each event carries 4 data and 19 user properties, as the module's events do.
EventQueue MakeQueue(std::int64_t count) {
    EventQueue queue;
    for (std::int64_t i = 0; i < count; ++i) {
        QueuedEvent event;
        event.eventName = "Game_Level_Completed";
        for (int k = 0; k < 4; ++k) {
            event.eventDataKeys.push_back("level_property_" + std::to_string(k));
            // Differs from event to event: i = 2 and k = 3 give 17. The user properties below
            // depend on k alone and repeat in every event.
            event.eventDataValues.push_back(std::to_string(i * 7 + k));
        }
        for (int k = 0; k < 19; ++k) {
            event.userDataKeys.push_back("user_property_" + std::to_string(k));
            event.userDataValues.push_back("value of property " + std::to_string(k));
        }
        queue.events.push_back(std::move(event));
    }
    return queue;
}

void BM_WriteQueue(benchmark::State& state) {
    const EventQueue queue = MakeQueue(state.range(0));
    std::string buffer;
    for (auto _ : state) {
        // Clearing in practice keeps the capacity, so later rounds measure the writing and not the
        // buffer's growth. Without it the records would pile up, and the size used after the loop
        // would no longer be that of one record.
        buffer.clear();
        engine::AppendJson(queue, buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_WriteQueue)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ReadQueue(benchmark::State& state) {
    // Built once, before the timed loop, so the figure covers only parsing and freeing the result.
    const std::string text = engine::ToJson(MakeQueue(state.range(0)));
    for (auto _ : state) {
        auto result = engine::FromJson<EventQueue>(text);
        benchmark::DoNotOptimize(result.ok());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadQueue)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
