// Starts the analytics module without conversion data and tracks events until killed, so that
// every event goes to the persisted pending queue.
// Usage: analytics_queue_kill_child DATA_DIR RUN_ID
// Prints "ready" once the module is up, then "<RUN_ID>.<n>" after each TrackEvent returned.
// Exits 2 when the store cannot be opened and 3 when the module did not come up.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "analytics/analytics_module_tracker.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/platform/device.h"
#include "bimbop/engine/store/stored_settings.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/recording_services.h"
#include "vantrel/analytics/analytics_module.h"
#include "vantrel/analytics/analytics_module_settings.h"

#include "report_line.h"

int main(int argc, char** argv) {
    using namespace vantrel::analytics;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR RUN_ID\n", argv[0]);
        return 64;
    }
    const std::string runId = argv[2];
    engine::Log::SetConsoleEnabled(false);
    engine::Device().deviceUniqueIdentifier = "kill-child-device";
    std::unique_ptr<engine::StoredSettings> store;
    try {
        store = engine::StoredSettings::Open(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    engine::ManualClock clock;
    engine::World world(clock);
    world.SetStore(store.get());
    sdk::RecordingServices services;
    services.amplitude.Log().SetDiscarding(true);
    services.appsFlyer.Log().SetDiscarding(true);
    AnalyticsModule::Initialize({world, services.View(), [] {
                                     auto settings = std::make_unique<AnalyticsModuleSettings>();
                                     settings->trackers.push_back(
                                         std::make_unique<AnalyticsModuleTracker>());
                                     return settings;
                                 }});
    engine::SceneObject* object = world.FindByName("__AnalyticsModule__");
    AnalyticsModule* module = object ? object->GetComponent<AnalyticsModule>() : nullptr;
    if (module == nullptr || !AnalyticsModule::isInitialized()) {
        return 3;
    }
    Report("ready");
    EventData data;
    for (long n = 0;; ++n) {
        const std::string id = runId + "." + std::to_string(n);
        data.Clear();
        data.Add("id", id);
        data.Add("n", static_cast<std::int64_t>(n));
        module->TrackEvent("Kill_Test_Event", &data, AnalyticsModule::ETrackingEndpoint::AMPLITUDE);
        Report(id);
    }
}
