#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "analytics/analytics_user_data.h"
#include "vantrel/analytics/scriptable_tracker.h"

namespace vantrel::analytics {

/// The module's own tracker: keeps the per-user session counters, time spent and last seen
/// in its record ("AnalyticsModule_User_Data") and sends the launch, session and install
/// events. Asked before every other tracker.
class AnalyticsModuleTracker : public AScriptableTrackerT<AnalyticsUserData> {
  public:
    static constexpr std::string_view STORAGE_KEY = "AnalyticsModule_User_Data";

    std::int32_t executionOrder() const override {
        return std::numeric_limits<std::int32_t>::min();
    }
    std::string_view storageKey() const override { return STORAGE_KEY; }

    /// Counts a session start (the module has just opened the session) and sends
    /// "LAUNCH_FIRST_TIME" for a new user, then "LAUNCH_SESSION_STARTED"; saves the record.
    /// The tracker must be bound, as for every operation below that reads the clock.
    void OnSessionStart(bool isInterruption);
    /// Sends "LAUNCH_SESSION_COMPLETED" while the session is still open.
    void OnSessionEnded(bool isInterruption);
    /// Sends "INSTALL_PARAMETERS_RECEIVED" to the product-analytics service, then to the
    /// attribution service.
    void OnConversionDataReceived();
    /// Keeps the attribution client's install id in the record (saved with the next event).
    void SetAppsFlyerId(std::string appsFlyerId);
    /// Keeps the advertising identifier as delivered (saved with the next event).
    void SetIDFA_GAID(std::string id);

    /// Brings time spent and last seen up to date and saves the record.
    void OnBeforeTrackEvent(std::string_view eventName) override;

  protected:
    void Initialize() override {}

  private:
    /// The bound module's world, whose clock the counters read; throws before binding.
    engine::World& World();

    bool m_hasSession = false;
    std::int32_t m_timeSpentInGameOnSessionStart = 0;
    double m_timeSinceStartupOnSessionStart = 0;
};

}  // namespace vantrel::analytics
