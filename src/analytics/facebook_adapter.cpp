/*
 * Passes the module's settings to the social SDK and starts it, or returns before touching the SDK
 * when the settings disable it. The advertiser-identifier switch goes straight to the SDK.
 */
#include "analytics/facebook_adapter.h"

#include "vantrel/analytics/analytics_debug.h"
#include "vantrel/analytics/analytics_module_settings.h"

namespace vantrel::analytics {

void FacebookAdapter::Initialize(const AnalyticsModuleSettings& settings) {
    if (!settings.enableFacebook) {
        ANALYTICS_DEBUG_LOG("Skipping Facebook Initialization");
        return;
    }
    ANALYTICS_DEBUG_LOG("Initialize Facebook");
    m_sdk.setAutoLogAppEventsEnabled(true);
    sdk::FacebookInitOptions options;
    options.appId = settings.facebookAppId;
    options.cookie = true;
    options.logging = true;
    options.status = true;
    options.xfbml = false;
    options.frictionlessRequests = true;
    options.javascriptSdkLocale = "en_US";
    m_sdk.Init(options);
}

// Does not consult enableFacebook, so the choice reaches the SDK even when Initialize was skipped.
void FacebookAdapter::SetCollectAdvertiserID(bool collect) {
    m_sdk.setAdvertiserIDCollectionEnabled(collect);
}

}  // namespace vantrel::analytics
