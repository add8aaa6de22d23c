#pragma once

#include <string_view>

#include "vantrel/analytics/event_data.h"

namespace vantrel::analytics {

class AnalyticsModuleSettings;

/// The Firebase endpoint as the module sees it.
class IFirebaseAdapter {
  public:
    virtual ~IFirebaseAdapter() = default;
    virtual void Initialize(const AnalyticsModuleSettings& settings) = 0;
    /// `eventData` may be null.
    virtual void TrackEvent(std::string_view eventName, const EventData* eventData) = 0;
};

/// The only Firebase adapter: there is no Firebase client, so events for it are dropped.
class FirebaseAdapterStub : public IFirebaseAdapter {
  public:
    void Initialize(const AnalyticsModuleSettings& /*settings*/) override {}
    void TrackEvent(std::string_view /*eventName*/, const EventData* /*eventData*/) override {}
};

}  // namespace vantrel::analytics
