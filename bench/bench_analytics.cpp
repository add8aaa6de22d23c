// The analytics module's event costs: an event sent at once, an event held back in the
// persisted queue at several queue sizes (beside a bare SQLite commit of the same bytes), the
// drain of a stored queue, and heap allocations over a long run through the queue and the
// drain.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <tuple>

#include "analytics/analytics_module_tracker.h"
#include "analytics/track_event_cache_data_queue.h"
#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/json/json_record.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/platform/device.h"
#include "bimbop/engine/store/stored_settings.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/recording_services.h"
#include "vantrel/analytics/analytics_module.h"
#include "vantrel/analytics/analytics_module_settings.h"
#include "vantrel/analytics/scriptable_tracker.h"
#include "vantrel/analytics/user_data.h"

namespace {

std::atomic<std::size_t> allocations{0};

}  // namespace

// Every heap allocation of the program is counted, so a benchmark can report allocations per
// event. The replacements pair malloc with free; GCC, seeing new and free side by side once
// they are inlined, would call that a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

using vantrel::analytics::AnalyticsEnvironment;
using vantrel::analytics::AnalyticsModule;
using vantrel::analytics::AnalyticsModuleSettings;
using vantrel::analytics::AnalyticsModuleTracker;
using vantrel::analytics::AUserData;
using vantrel::analytics::ETrackingEndpoint;
using vantrel::analytics::EventData;
using vantrel::analytics::TrackEventCacheDataQueue;

// A game's record: a few counters that become user properties of every event.
class GameRecord : public AUserData {
  public:
    // Before ToJson, which needs its deduced type.
    static constexpr auto JsonFields() {
        return std::tuple_cat(
            BaseJsonFields(),
            std::tuple{engine::JsonField("levelNo", &GameRecord::levelNo),
                       engine::JsonField("hintsUsed", &GameRecord::hintsUsed),
                       engine::JsonField("lastLevelName", &GameRecord::lastLevelName)});
    }
    void InitializeUserData() override {}
    bool IsValid() const override { return true; }
    void Populate(EventData& dictionary) const override {
        AddProperty(dictionary, "level_no", levelNo);
        AddProperty(dictionary, "hints_used", hintsUsed);
        AddProperty(dictionary, "last_level_name", lastLevelName);
    }
    std::string ToJson() const override { return engine::ToJson(*this); }

    std::int32_t levelNo = 0;
    std::int32_t hintsUsed = 0;
    std::string lastLevelName;
};

// A game-like tracker: fills its reused map and sends one level event.
class GameTracker : public vantrel::analytics::AScriptableTrackerT<GameRecord> {
  public:
    std::string_view storageKey() const override { return "Bench_Game"; }

    void LevelCompleted(std::int32_t level) {
        userData().levelNo = level;
        EventData& data = eventData();
        data.Clear();
        data.Add("level", level);
        data.Add("hinted", false);
        data.Add("level_name", "Level_Counting");
        TrackEvent("Game_Level_Completed", &data, ETrackingEndpoint::AMPLITUDE);
    }

  protected:
    void Initialize() override {}
};

// A data directory for one benchmark, on tmpfs when there is one: the figures are about the
// module's work, and a synced flush on a disk adds one fsync (see the store's figures).
class DataDir {
  public:
    DataDir() {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "bimbop-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~DataDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The module up on a headless world with discarding recording clients.
class Module {
  public:
    Module(const std::filesystem::path& dir, const std::string& conversionRecord)
        : store_(engine::StoredSettings::Open(dir)), world_(clock_), loop_(world_, clock_) {
        world_.SetStore(store_.get());
        store_->SetString("Analytics_Conversion_Data", conversionRecord);
        services_.amplitude.Log().SetDiscarding(true);
        services_.appsFlyer.Log().SetDiscarding(true);
        services_.facebook.Log().SetDiscarding(true);
        AnalyticsModule::Initialize(AnalyticsEnvironment{
            world_, services_.View(), [this] {
                auto settings = std::make_unique<AnalyticsModuleSettings>();
                settings->trackers.push_back(std::make_unique<AnalyticsModuleTracker>());
                auto game = std::make_unique<GameTracker>();
                game_ = game.get();
                settings->trackers.push_back(std::move(game));
                return settings;
            }});
        module_ = world_.FindByName("__AnalyticsModule__")->GetComponent<AnalyticsModule>();
    }

    GameTracker& Game() { return *game_; }
    AnalyticsModule& Analytics() { return *module_; }
    engine::HeadlessLoop& Loop() { return loop_; }

  private:
    std::unique_ptr<engine::StoredSettings> store_;
    engine::ManualClock clock_;
    engine::World world_;
    engine::HeadlessLoop loop_;
    sdk::RecordingServices services_;
    GameTracker* game_ = nullptr;
    AnalyticsModule* module_ = nullptr;
};

const std::string kReceived =
    R"({"storageKey":"Analytics_Conversion_Data","m_hasTimedout":false,"m_hasConversionData":true,)"
    R"("m_cachedConversionDataKeys":["media_source","campaign"],)"
    R"("m_cachedConversionDataValues":["organic","spring"]})";
const std::string kTimedOut =
    R"({"storageKey":"Analytics_Conversion_Data","m_hasTimedout":true,"m_hasConversionData":false,)"
    R"("m_cachedConversionDataKeys":[],"m_cachedConversionDataValues":[]})";

void Prepare() {
    engine::Log::SetConsoleEnabled(false);
    engine::Device().deviceUniqueIdentifier = "bench-device";
}

// Conversion data present and no event pending: the game tracker's event goes through both
// trackers and the Amplitude adapter to a client that discards it. The module tracker saves
// its record on every event (without a flush).
void BM_EventSentAtOnce(benchmark::State& state) {
    Prepare();
    DataDir dir;
    Module module(dir.Path(), kReceived);
    std::int32_t level = 0;
    for (auto _ : state) {
        module.Game().LevelCompleted(++level % 60);
    }
    if (module.Analytics().PendingEventCount() != 0) {
        state.SkipWithError("events were held back");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventSentAtOnce)->Unit(benchmark::kMicrosecond);

// A typical held-back record: the game's event data and the module tracker's user data.
void FillSample(EventData& eventData, EventData& userData) {
    eventData.Add("level", std::int32_t{12});
    eventData.Add("hinted", false);
    eventData.Add("level_name", "Level_Counting");
    for (const char* key : {"app", "uuid", "appsflyer_id", "idfa_gaid", "cohort_day",
                            "start_version", "device_type", "app_version"}) {
        userData.Add(key, "some-text-value");
    }
    for (const char* key :
         {"cohort_day_number", "cohort_year_number", "cohort_weekday", "cohort_week_number",
          "session", "days_after_install", "active_days_after_install", "time_spent_in_game",
          "session_uninterrupted"}) {
        userData.Add(key, std::int32_t{1234});
    }
    userData.Add("last_seen", std::int64_t{1710400000});
    userData.Add("analytics_module_version", "2.4.13");
}

// Stores a queue of `pending` sample events, as an earlier run would have left it.
void StorePendingQueue(const std::filesystem::path& dir, std::int64_t pending) {
    auto store = engine::StoredSettings::Open(dir);
    TrackEventCacheDataQueue queue;
    EventData eventData;
    EventData userData;
    FillSample(eventData, userData);
    for (std::int64_t i = 0; i < pending; ++i) {
        queue.Enqueue("Game_Level_Completed", &eventData, &userData, ETrackingEndpoint::AMPLITUDE);
    }
    queue.Save(*store);
}

// An event held back behind N pending ones (the wait for conversion data timed out, older
// events still drain): tracking it enqueues, writes the whole queue and flushes. Between
// iterations, untimed, one frame drains the oldest event, so the queue stays at N. Compare with
// BM_WholeQueueWrite at the same N.
void BM_HeldBackEvent(benchmark::State& state) {
    Prepare();
    DataDir dir;
    StorePendingQueue(dir.Path(), state.range(0));
    Module module(dir.Path(), kTimedOut);
    // The launch events joined the queue; drain back down to N.
    while (module.Analytics().PendingEventCount() > static_cast<std::size_t>(state.range(0))) {
        module.Loop().RunFrames(1);
    }
    std::int32_t level = 0;
    for (auto _ : state) {
        module.Game().LevelCompleted(++level % 60);
        state.PauseTiming();
        module.Loop().RunFrames(1);
        state.ResumeTiming();
    }
    state.counters["pending"] = static_cast<double>(module.Analytics().PendingEventCount());
}
BENCHMARK(BM_HeldBackEvent)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Only the whole-queue writes of BM_HeldBackEvent: serialise, set, flush, alternately with
// N + 1 events (the held-back one joined) and N events (the oldest drained), so every flush
// really writes and the store sees the same pattern. Reported per write.
void BM_WholeQueueWrite(benchmark::State& state) {
    DataDir dir;
    auto store = engine::StoredSettings::Open(dir.Path());
    EventData eventData;
    EventData userData;
    FillSample(eventData, userData);
    TrackEventCacheDataQueue queues[2];
    for (std::int64_t i = 0; i <= state.range(0); ++i) {
        for (TrackEventCacheDataQueue& queue : queues) {
            if (&queue == &queues[0] || i < state.range(0)) {
                queue.Enqueue("Game_Level_Completed", &eventData, &userData,
                              ETrackingEndpoint::AMPLITUDE);
            }
        }
    }
    std::size_t turn = 0;
    for (auto _ : state) {
        queues[turn++ % 2].Save(*store);
    }
    std::string text;
    queues[1].AppendStoredText(text);
    state.counters["queue_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_WholeQueueWrite)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// What BM_HeldBackEvent is measured against: one SQLite commit of the queue's bytes under one
// key, in a database laid out as the store's (a key-value table without rowid, WAL,
// synchronous FULL), alternately with N + 1 and N events' worth of text so that every commit
// writes.
void BM_BareSqliteCommit(benchmark::State& state) {
    DataDir dir;
    EventData eventData;
    EventData userData;
    FillSample(eventData, userData);
    TrackEventCacheDataQueue queues[2];
    for (std::int64_t i = 0; i <= state.range(0); ++i) {
        queues[0].Enqueue("Game_Level_Completed", &eventData, &userData,
                          ETrackingEndpoint::AMPLITUDE);
        if (i < state.range(0)) {
            queues[1].Enqueue("Game_Level_Completed", &eventData, &userData,
                              ETrackingEndpoint::AMPLITUDE);
        }
    }
    std::string texts[2];
    queues[0].AppendStoredText(texts[0]);
    queues[1].AppendStoredText(texts[1]);
    sqlite3* database = nullptr;
    if (sqlite3_open((dir.Path() / "bare.sqlite").c_str(), &database) != SQLITE_OK) {
        state.SkipWithError("cannot open the database");
        return;
    }
    sqlite3_exec(database, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(database, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(database,
                 "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(database,
                       "INSERT INTO kv(key, value) VALUES('queue', ?) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &upsert, nullptr);
    std::size_t turn = 0;
    for (auto _ : state) {
        const std::string& text = texts[turn++ % 2];
        sqlite3_exec(database, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_text(upsert, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        if (sqlite3_step(upsert) != SQLITE_DONE) {
            state.SkipWithError("the write failed");
            break;
        }
        sqlite3_reset(upsert);
        sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(database);
    state.counters["queue_bytes"] = static_cast<double>(texts[1].size());
}
BENCHMARK(BM_BareSqliteCommit)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A stored queue of N events drained to the end after a launch whose wait for conversion
// data has timed out: one event per frame, as the game runs it. One run only: the queue is
// empty afterwards.
void BM_DrainStoredEvents(benchmark::State& state) {
    Prepare();
    DataDir dir;
    StorePendingQueue(dir.Path(), state.range(0));
    Module module(dir.Path(), kTimedOut);
    for (auto _ : state) {
        while (module.Analytics().PendingEventCount() > 0) {
            module.Loop().RunFrames(1);
        }
    }
    state.SetItemsProcessed(state.range(0));
}
BENCHMARK(BM_DrainStoredEvents)->Arg(1000)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

// An attribution answer of N keys arriving while the module waits for it: the conversion
// record reads and saves it, the install event goes out with every key as a user property,
// and one game event after it does the same. Keys are four base-36 characters, so that
// 100,000 of them fit in the 1 MiB an answer may have. One run per N.
void BM_AttributionAnswer(benchmark::State& state) {
    Prepare();
    const auto keys = static_cast<int>(state.range(0));
    std::string answer = "{";
    constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int i = 0; i < keys; ++i) {
        answer += i == 0 ? "\"" : ",\"";
        for (int rest = i, place = 0; place < 4; ++place, rest /= 36) {
            answer.push_back(kDigits[static_cast<std::size_t>(rest % 36)]);
        }
        answer += "\":1";
    }
    answer += "}";
    DataDir dir;
    Module module(dir.Path(), R"({"storageKey":"Analytics_Conversion_Data","m_hasTimedout":false,)"
                              R"("m_hasConversionData":false,"m_cachedConversionDataKeys":[],)"
                              R"("m_cachedConversionDataValues":[]})");
    for (auto _ : state) {
        module.Analytics().UpdateAppsFlyerConversionData(answer);
        while (module.Analytics().PendingEventCount() > 0) {
            module.Loop().RunFrames(1);
        }
        module.Game().LevelCompleted(1);
    }
    state.counters["answer_bytes"] = static_cast<double>(answer.size());
}
BENCHMARK(BM_AttributionAnswer)
    ->Arg(16000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// 100,000 events through the queue and the drain: each frame one event is tracked behind the
// pending ones and the oldest is sent. Reports heap allocations per event over the first,
// middle and last 10,000 events; with records reused from the pool they stay the same.
void BM_QueueAndDrainAllocations(benchmark::State& state) {
    constexpr int kEvents = 100000;
    constexpr int kWindow = 10000;
    Prepare();
    for (auto _ : state) {
        DataDir dir;
        StorePendingQueue(dir.Path(), 5);
        Module module(dir.Path(), kTimedOut);
        const int windowStarts[3] = {0, kEvents / 2, kEvents - kWindow};
        std::size_t allocationsAtStart[3] = {0, 0, 0};
        double perEvent[3] = {0, 0, 0};
        for (int i = 0; i < kEvents; ++i) {
            for (int w = 0; w < 3; ++w) {
                if (i == windowStarts[w]) {
                    allocationsAtStart[w] = allocations.load(std::memory_order_relaxed);
                }
            }
            module.Game().LevelCompleted(i % 60);
            module.Loop().RunFrames(1);
            for (int w = 0; w < 3; ++w) {
                if (i == windowStarts[w] + kWindow - 1) {
                    perEvent[w] = static_cast<double>(allocations.load(std::memory_order_relaxed) -
                                                      allocationsAtStart[w]) /
                                  kWindow;
                }
            }
        }
        state.counters["allocs_per_event_first"] = perEvent[0];
        state.counters["allocs_per_event_middle"] = perEvent[1];
        state.counters["allocs_per_event_last"] = perEvent[2];
        state.counters["pending_at_end"] =
            static_cast<double>(module.Analytics().PendingEventCount());
    }
}
BENCHMARK(BM_QueueAndDrainAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
