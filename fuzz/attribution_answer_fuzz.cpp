// An attribution answer, as the attribution client hands over a conversion-data file's or URL's
// body, through the callbacks object into a fresh module: whatever the bytes, the conversion
// record keeps matching lists that read back from the store, and the held-back events all
// drain to the product-analytics client.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "analytics/analytics_module_tracker.h"
#include "analytics/conversion_data.h"
#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/sdk/recording_services.h"
#include "fuzz_world.h"
#include "vantrel/analytics/analytics_module.h"
#include "vantrel/analytics/analytics_module_settings.h"
#include "vantrel/analytics/appsflyer_callbacks.h"
#include "vantrel/analytics/user_data_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantrel::analytics;
    FuzzWorld& fuzz = FuzzWorld::Instance();
    const std::string answer(reinterpret_cast<const char*>(data), size);
    fuzz.Store().DeleteAll();

    sdk::RecordingServices services;
    services.amplitude.Log().SetDiscarding(true);
    services.appsFlyer.Log().SetDiscarding(true);
    services.facebook.Log().SetDiscarding(true);
    engine::World world(fuzz.Clock());
    world.SetStore(&fuzz.Store());
    engine::HeadlessLoop loop(world, fuzz.Clock());
    AnalyticsModule::Initialize(AnalyticsEnvironment{
        world, services.View(), [] {
            auto settings = std::make_unique<AnalyticsModuleSettings>();
            settings->trackers.push_back(std::make_unique<AnalyticsModuleTracker>());
            return settings;
        }});
    FUZZ_CHECK(AnalyticsModule::isInitialized());
    engine::SceneObject* callbacks = world.Find("__AnalyticsModule__/AppsFlyerTrackerCallbacks");
    FUZZ_CHECK(callbacks != nullptr);
    callbacks->GetComponent<AppsflyerCallbacks>()->onConversionDataSuccess(answer);

    auto* module = world.FindByName("__AnalyticsModule__")->GetComponent<AnalyticsModule>();
    for (int frame = 0; frame < 64 && module->PendingEventCount() > 0; ++frame) {
        loop.RunFrames(1);
    }
    auto stored = UserDataLoader::Load<ConversionData>(world, ConversionData::STORAGE_KEY);
    FUZZ_CHECK(stored->CachedKeys().size() == stored->CachedValues().size());
    if (stored->HasReceivedData()) {
        FUZZ_CHECK(module->PendingEventCount() == 0);
        FUZZ_CHECK(AnalyticsModule::GetAllUserData().Count() >= stored->CachedKeys().size());
    }
    return 0;
}
