#pragma once

#include <string>
#include <string_view>

#include "bimbop/sdk/appsflyer_client.h"
#include "vantrel/analytics/event_data.h"

namespace vantrel::analytics {

class AnalyticsModule;
class AnalyticsModuleSettings;
class AnalyticsModuleTracker;

/// Starts the attribution client with the module's callback component and sends its in-app
/// events with text values. TrackEvent needs Initialize first. Main thread only.
class AppsFlyerAdapter {
  public:
    /// The name of the object that carries the callback component, a child of the module's.
    static constexpr std::string_view CALLBACKS_OBJECT_NAME = "AppsFlyerTrackerCallbacks";

    explicit AppsFlyerAdapter(sdk::AppsFlyerClient& client) : m_client(client) {}

    /// Adds the callback component under the module's object, then sets the debug switch,
    /// registers the key and the callbacks, starts the client and hands its identifier to the
    /// module tracker. Once. The application identifier passed is the settings' appleAppId.
    void Initialize(const AnalyticsModuleSettings& settings, AnalyticsModule& moduleInstance,
                    AnalyticsModuleTracker& analyticsTracker);
    bool IsInitialized() const { return m_initialized; }

    /// Sends the event with its values as text; a null map is sent empty.
    void TrackEvent(std::string_view eventName, const EventData* eventData);
    /// The values as text ("" for null, "True" / "False" for booleans): the adapter's own map,
    /// emptied and refilled by every call.
    const sdk::TextProperties& ConvertEventData_AppsFlyer(const EventData* eventData);

  private:
    sdk::AppsFlyerClient& m_client;
    sdk::TextProperties m_eventDataDictAppsFlyer;
    std::string m_eventName;
    bool m_initialized = false;
};

}  // namespace vantrel::analytics
