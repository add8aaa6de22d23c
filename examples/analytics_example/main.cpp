// The smallest game that reports to Vantrel Analytics: one scene object whose component,
// one second in, asks the game's own tracker to send "Example_Level_Reached". The tracker is
// registered by type and bound through the settings asset; the recording clients stand in
// for the outside services, and the program prints what reached the product-analytics client.
#include <iostream>

#include <bimbop/engine/core/headless_loop.h>
#include <bimbop/engine/core/world.h>
#include <bimbop/engine/platform/device.h>
#include <bimbop/engine/platform/resources.h>
#include <bimbop/engine/store/stored_settings.h>
#include <bimbop/engine/time/clock.h>
#include <bimbop/sdk/recording_services.h>
#include <vantrel/analytics/analytics_module.h>
#include <vantrel/analytics/no_user_data_tracker.h>
#include <vantrel/analytics/tracker_registry.h>

namespace analytics = vantrel::analytics;

// The game's tracker: the settings asset names it, the module creates and binds it.
class ExampleTracker : public analytics::NoUserDataScriptableTracker {
  public:
    static inline ExampleTracker* instance = nullptr;

    void LevelReached(int level) {
        eventData().Clear();
        eventData().Set("level", level);
        TrackEvent("Example_Level_Reached", &eventData(), analytics::ETrackingEndpoint::AMPLITUDE);
    }

  protected:
    void Initialize() override { instance = this; }
};

// The scene's one component: reaches level 1 a second after it starts.
class LevelSign : public engine::Component {
    ENGINE_COMPONENT("LevelSign")

  protected:
    void Update() override {
        elapsed_ += GetWorld().Time().deltaTime;
        if (!reported_ && elapsed_ >= 1.0 && ExampleTracker::instance != nullptr) {
            ExampleTracker::instance->LevelReached(1);
            reported_ = true;
        }
    }

  private:
    double elapsed_ = 0;
    bool reported_ = false;
};

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: analytics_example DATA_DIRECTORY\n";
        return 2;
    }
    // The game's own assets come first; the module's tracker asset is the installed one.
    engine::Resources::AddSearchRoot(EXAMPLE_ASSETS_DIR);
    engine::Device().productName = "Analytics Example";
    engine::Device().applicationVersion = "1.0";
    analytics::TrackerRegistry::Register<ExampleTracker>("ExampleTracker");

    auto store = engine::StoredSettings::Open(argv[1]);
    engine::ManualClock clock;
    engine::World world(clock);
    world.SetStore(store.get());
    engine::HeadlessLoop loop(world, clock);
    world.CreateObject("Sign")->AddComponent<LevelSign>();

    sdk::RecordingServices services;
    auto started = analytics::AnalyticsModule::Initialize({world, services.View()});
    // No attribution answer comes from the recording client: the module sends its held-back
    // events once the 60-second wait for conversion data is over.
    loop.RunFor(62);
    if (!analytics::AnalyticsModule::isInitialized()) {
        std::cerr << "analytics_example: the analytics module did not start\n";
        return 1;
    }
    int reached = 0;
    for (const sdk::RecordedCall& call : services.amplitude.Log().CallsOf("logEvent")) {
        const auto& name = std::get<std::string>(call.arguments[0]);
        std::cout << "logEvent " << name << "\n";
        reached += name == "Example_Level_Reached";
    }
    store->Flush();
    return reached == 1 ? 0 : 1;
}
