#include "game/amplitude_initilization.h"

#include <algorithm>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"

namespace bimbop {

static_assert(AmplitudeInitilization::GAME_ID.size() == 7 &&
                  std::all_of(AmplitudeInitilization::GAME_ID.begin(),
                              AmplitudeInitilization::GAME_ID.end(),
                              [](char c) { return c >= '0' && c <= '9'; }),
              "BIMBOP_ADS_GAME_ID must be a seven-digit decimal string");

engine::Handle<AmplitudeInitilization> AmplitudeInitilization::instance;

void AmplitudeInitilization::Awake() {
    if (instance && instance.Get() != this) {
        GetWorld().Destroy(&Object());
        return;
    }
    instance = engine::MakeHandle(this);
    GetWorld().KeepAcrossLoads(&Object());
    services_.advertising.Initialize(GAME_ID);
    // Nobody awaits the initialisation: the task logs its own failure when it is dropped.
    InitAnalytics({GetWorld(), services_.analytics});
    engine::Log::Info("calling Initialize");
}

engine::Task<void> AmplitudeInitilization::InitAnalytics(
    vantrel::analytics::AnalyticsEnvironment environment) {
    engine::Log::Info("before Initialize");
    // The module's task may already have ended when Initialize returns (an identifier that is
    // answered at once). ContinueWith always resumes from the main thread queue, so the
    // bootstrap gets control back first and "after Initialize" follows "calling Initialize".
    co_await vantrel::analytics::AnalyticsModule::Initialize(environment)
        .ContinueWith([](const engine::Task<void>& initialization) { initialization.Result(); });
    engine::Log::Info("after Initialize");
}

}  // namespace bimbop
