#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analytics/analytics_module_tracker.h"
#include "analytics/track_event_cache_data_queue.h"
#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/platform/device.h"
#include "bimbop/engine/store/stored_settings.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/recording_services.h"
#include "support/temp_dir.h"
#include "vantrel/analytics/analytics_module.h"
#include "vantrel/analytics/analytics_module_settings.h"
#include "vantrel/analytics/no_user_data_tracker.h"

namespace vantrel::analytics::testing {

/// A tracker that notes what the module asks of it in a shared journal, may add one event
/// property, and lets the test raise events and switch its interruption token.
class ProbeTracker : public NoUserDataScriptableTracker {
  public:
    ProbeTracker(std::string label, std::int32_t order, std::vector<std::string>& journal)
        : label_(std::move(label)), order_(order), journal_(journal) {}

    std::int32_t executionOrder() const override { return order_; }
    void OnBeforeTrackEvent(std::string_view eventName) override {
        journal_.push_back(label_ + " before " + std::string(eventName));
    }
    void PopulateExtraEventData(std::string_view /*eventName*/, EventData& data) override {
        if (!extraKey.empty()) {
            data.Set(extraKey, extraValue);
        }
    }
    void OnPauseChanged(bool paused) override {
        journal_.push_back(label_ + (paused ? " paused" : " resumed"));
    }

    using NoUserDataScriptableTracker::TrackEvent;
    using NoUserDataScriptableTracker::TrackRevenue;
    SessionInterruptionToken& Token() { return interruptionToken(); }

    std::string extraKey;
    EventValue extraValue;

  protected:
    void Initialize() override { journal_.push_back(label_ + " initialize"); }

  private:
    std::string label_;
    std::int32_t order_;
    std::vector<std::string>& journal_;
};

/// One launch of the application: a world on a manual clock over a store in a directory that
/// may outlive it (for the next launch), recording clients, and the module's log captured.
class Launch {
  public:
    explicit Launch(const std::filesystem::path& dataDir)
        : store_(engine::StoredSettings::Open(dataDir)), world_(clock_), loop_(world_, clock_) {
        world_.SetStore(store_.get());
    }
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    /// Starts the module with the module tracker and the probe "game" (order 0) as trackers,
    /// or with no settings at all when `withSettings` is false.
    engine::Task<void> Initialize(std::string_view customUserId = {}, bool withSettings = true) {
        AnalyticsEnvironment environment{
            world_, services.View(), [this, withSettings]() { return MakeSettings(withSettings); }};
        return AnalyticsModule::Initialize(environment, customUserId);
    }

    AnalyticsModule& Module() const {
        return *world_.FindByName("__AnalyticsModule__")->GetComponent<AnalyticsModule>();
    }
    ProbeTracker& Game() const { return *game_; }
    AnalyticsModuleTracker& ModuleTracker() const { return *moduleTracker_; }
    engine::World& World() { return world_; }
    engine::StoredSettings& Store() { return *store_; }
    engine::ManualClock& Clock() { return clock_; }
    void RunFrames(int count) { loop_.RunFrames(count); }
    double FrameStep() const { return loop_.Step(); }

    /// The names of the events that reached the product-analytics client, in order.
    std::vector<std::string> AmplitudeEvents() const {
        std::vector<std::string> names;
        for (const sdk::RecordedCall& call : services.amplitude.Log().CallsOf("logEvent")) {
            names.push_back(std::get<std::string>(call.arguments[0]));
        }
        return names;
    }

    /// Every call on every client, in call order, as "<client>.<operation>".
    std::vector<std::string> AllCalls() const {
        std::vector<std::pair<std::uint64_t, std::string>> calls;
        auto collect = [&calls](std::string_view client, const sdk::CallLog& log) {
            for (const sdk::RecordedCall& call : log.Calls()) {
                calls.emplace_back(call.sequence, std::string(client) + "." + call.operation);
            }
        };
        collect("amplitude", services.amplitude.Log());
        collect("appsflyer", services.appsFlyer.Log());
        collect("facebook", services.facebook.Log());
        collect("advertisingId", services.advertisingId.Log());
        std::ranges::sort(calls);
        std::vector<std::string> names;
        for (auto& [sequence, name] : calls) {
            names.push_back(std::move(name));
        }
        return names;
    }

    /// The pending events as stored, by name.
    std::vector<std::string> StoredPendingEvents() const {
        const auto queue = TrackEventCacheDataQueue::FromStoredText(
            store_->GetString(TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY, R"({"m_data":[]})"));
        EXPECT_TRUE(queue.ok()) << queue.error();
        return queue ? queue.value().EventNames() : std::vector<std::string>{};
    }

    /// Applied to the settings record before the module reads it.
    std::function<void(AnalyticsModuleSettings&)> configure;
    std::vector<std::string> journal;
    sdk::RecordingServices services;
    engine::LogCapture log;

  private:
    std::unique_ptr<AnalyticsModuleSettings> MakeSettings(bool withSettings) {
        if (!withSettings) {
            return nullptr;
        }
        auto settings = std::make_unique<AnalyticsModuleSettings>();
        settings->amplitudeApiKey = "amplitude-key";
        settings->facebookAppId = "facebook-app";
        // Listed before the module tracker: binding order comes from the execution order.
        auto game = std::make_unique<ProbeTracker>("game", 0, journal);
        game_ = game.get();
        settings->trackers.push_back(std::move(game));
        auto moduleTracker = std::make_unique<AnalyticsModuleTracker>();
        moduleTracker_ = moduleTracker.get();
        settings->trackers.push_back(std::move(moduleTracker));
        if (configure) {
            configure(*settings);
        }
        return settings;
    }

    std::unique_ptr<engine::StoredSettings> store_;
    engine::ManualClock clock_{
        engine::UtcTime{std::chrono::sys_days{std::chrono::year{2024} / 3 / 14}}};
    engine::World world_;
    engine::HeadlessLoop loop_;
    ProbeTracker* game_ = nullptr;
    AnalyticsModuleTracker* moduleTracker_ = nullptr;
};

/// Runs launches over one data directory, as one install.
class InstallTest : public ::testing::Test {
  protected:
    InstallTest() { engine::Device().deviceUniqueIdentifier = "test-device"; }

    engine::testing::TempDir dataDir;
};

/// Stores a conversion record as an earlier launch would have left it.
inline void StoreConversionRecord(const std::filesystem::path& dataDir, bool timedOut,
                                  const std::string& keys, const std::string& values) {
    auto store = engine::StoredSettings::Open(dataDir);
    store->SetString("Analytics_Conversion_Data",
                     R"({"storageKey":"Analytics_Conversion_Data","m_hasTimedout":)" +
                         std::string(timedOut ? "true" : "false") + R"(,"m_hasConversionData":)" +
                         std::string(keys == "[]" ? "false" : "true") +
                         R"(,"m_cachedConversionDataKeys":)" + keys +
                         R"(,"m_cachedConversionDataValues":)" + values + "}");
    store->Flush();
}

/// Conversion data received by an earlier launch: events go out at once.
inline void StoreReceivedConversion(const std::filesystem::path& dataDir) {
    StoreConversionRecord(dataDir, false, R"(["media_source"])", R"(["organic"])");
}

/// The module's prefix, for comparing whole log lines.
inline std::string Prefixed(std::string_view message) {
    return "<color=#00B6FF>[Analytics Module] </color>" + std::string(message);
}

}  // namespace vantrel::analytics::testing
