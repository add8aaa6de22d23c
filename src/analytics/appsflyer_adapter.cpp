/*
 * Connects the analytics module to the attribution client. Initialize creates the object that
 * receives the client's callbacks, starts the client and passes its id to the tracker. After that,
 * TrackEvent turns each event's values into text and sends them, reusing the adapter's own buffers
 * between calls.
 */
#include "analytics/appsflyer_adapter.h"

#include "analytics/analytics_module_tracker.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "vantrel/analytics/analytics_debug.h"
#include "vantrel/analytics/analytics_module.h"
#include "vantrel/analytics/analytics_module_settings.h"
#include "vantrel/analytics/appsflyer_callbacks.h"

namespace vantrel::analytics {

void AppsFlyerAdapter::Initialize(const AnalyticsModuleSettings& settings,
                                  AnalyticsModule& moduleInstance,
                                  AnalyticsModuleTracker& analyticsTracker) {
    ANALYTICS_DEBUG_LOG("Initialize AppsFlyer");
    // The callback object has to exist and know its module before initSDK, which is given its
    // handle.
    engine::SceneObject* callbacksObject = moduleInstance.GetWorld().CreateObject(
        std::string(CALLBACKS_OBJECT_NAME), &moduleInstance.Object());
    auto* callbacks = callbacksObject->AddComponent<AppsflyerCallbacks>();
    callbacks->Initialize(moduleInstance);
    m_client.setIsDebug(settings.enableAppsFlyerLogs);
    m_client.initSDK(settings.appsflyerApiKey, settings.appleAppId, callbacksObject->GetHandle());
    m_client.startSDK();
    analyticsTracker.SetAppsFlyerId(m_client.getAppsFlyerId());
    // Set last, so IsInitialized stays false if an earlier step throws.
    m_initialized = true;
}

void AppsFlyerAdapter::TrackEvent(std::string_view eventName, const EventData* eventData) {
    m_eventName.assign(eventName);
    m_client.sendEvent(m_eventName, ConvertEventData_AppsFlyer(eventData));
}

const sdk::TextProperties& AppsFlyerAdapter::ConvertEventData_AppsFlyer(
    const EventData* eventData) {
    // A null map counts as zero entries, so the resize below also removes what the previous event
    // left behind.
    const std::size_t count = eventData == nullptr ? 0 : eventData->Count();
    // Resizing instead of clearing keeps the entries' strings, and their storage.
    m_eventDataDictAppsFlyer.resize(count);
    if (eventData == nullptr) {
        return m_eventDataDictAppsFlyer;
    }
    std::size_t i = 0;
    for (const EventData::Entry& entry : *eventData) {
        sdk::TextProperty& converted = m_eventDataDictAppsFlyer[i++];
        // Slots are reused, so the key is overwritten and the value emptied first; AppendText
        // would otherwise add to the previous event's text.
        converted.key.assign(entry.key);
        converted.value.clear();
        entry.value.AppendText(converted.value);
    }
    return m_eventDataDictAppsFlyer;
}

}  // namespace vantrel::analytics
