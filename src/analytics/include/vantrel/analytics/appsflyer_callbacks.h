#pragma once

#include <string>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/sdk/appsflyer_client.h"
#include "vantrel/analytics/analytics_module.h"

namespace vantrel::analytics {

/// Receives the attribution client's results on the object "AppsFlyerTrackerCallbacks",
/// a child of the module's object, and hands conversion data to the module. Failures are
/// only logged: the conversion-data wait and its retries cover them.
class AppsflyerCallbacks : public engine::Component, public sdk::ConversionDataListener {
    ENGINE_COMPONENT("AppsflyerCallbacks")

  public:
    /// Sets the module that receives conversion data.
    void Initialize(AnalyticsModule& analytics);

    /// Passes the text on to the module's UpdateAppsFlyerConversionData; dropped with an
    /// error when the module is gone.
    void onConversionDataSuccess(const std::string& conversionData) override;
    /// Logs the failure as an error.
    void onConversionDataFail(const std::string& error) override;
    /// Logs the attribution; the module does not use it.
    void onAppOpenAttribution(const std::string& attributionData) override;
    /// Logs the failure as an error.
    void onAppOpenAttributionFailure(const std::string& error) override;

  private:
    engine::Handle<AnalyticsModule> m_analytics;
};

}  // namespace vantrel::analytics
