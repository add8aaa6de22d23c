#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bimbop/sdk/amplitude_client.h"
#include "vantrel/analytics/event_data.h"

namespace vantrel::analytics {

class AnalyticsModuleSettings;

/// Starts the product-analytics client and turns the module's events and revenue into its
/// calls. Every call but Initialize needs Initialize first. Main thread only.
class AmplitudeAdapter {
  public:
    explicit AmplitudeAdapter(sdk::AmplitudeLibrary& library) : m_library(library) {}

    /// Takes the default client, sets its logging, key, user id (unless empty) and the
    /// tracking options. Once.
    void Initialize(const AnalyticsModuleSettings& settings, std::string_view customUserId);
    bool IsInitialized() const { return m_amplitude != nullptr; }

    /// Sends the event with exactly these user properties: clear, set, log. `eventData` may
    /// be null. A non-empty `insertId` is the event's own (a queued event keeps one for
    /// every hand-over); empty lets the client give a new one.
    void TrackEvent(std::string_view eventName, const EventData* eventData,
                    const EventData& userData, std::string_view insertId = {});
    void UploadEvents();
    void TrackRevenue(std::string_view itemId, std::int32_t quantity, float priceInUSD);

    /// The switches that suppress the fields the settings do not allow, in the client's order.
    static sdk::FlagProperties TrackingOptions(const AnalyticsModuleSettings& settings);

  private:
    sdk::AmplitudeLibrary& m_library;
    sdk::AmplitudeClient* m_amplitude = nullptr;
    // Reused for every event: the client's forms of the two maps.
    sdk::Properties m_userProperties;
    sdk::Properties m_eventProperties;
    std::string m_eventName;
    std::string m_insertId;
};

}  // namespace vantrel::analytics
