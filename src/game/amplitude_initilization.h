#pragma once

#include <string_view>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/task/task.h"
#include "game/game_services.h"
#include "vantrel/analytics/analytics_module.h"

namespace bimbop {

/// The bootstrap: the first one keeps its object across scene loads, starts the advertising
/// SDK with the game identifier and starts the analytics module; any later one destroys its
/// own object at creation, so both start once per process. Main thread only.
class AmplitudeInitilization : public engine::Component {
    ENGINE_COMPONENT("AmplitudeInitilization")
  public:
    /// The advertising SDK's game identifier, a seven-digit decimal build setting.
    static constexpr std::string_view GAME_ID = BIMBOP_ADS_GAME_ID;

    /// The surviving bootstrap: set by the first one woken, never cleared; empty once its
    /// object is gone (its world was destroyed).
    static engine::Handle<AmplitudeInitilization> instance;

    /// The services must outlive the component and the analytics module.
    explicit AmplitudeInitilization(GameServices services) : services_(services) {}

  protected:
    void Awake() override;

  private:
    /// Logs before and after the module's initialisation; nobody awaits it, so a failure is
    /// logged by the task when it is dropped.
    static engine::Task<void> InitAnalytics(vantrel::analytics::AnalyticsEnvironment environment);

    GameServices services_;
};

}  // namespace bimbop
