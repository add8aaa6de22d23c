#include "bimbop/sdk/recording_appsflyer.h"

namespace sdk {

void RecordingAppsFlyer::setIsDebug(bool enabled) {
    log_.Add("setIsDebug", {enabled});
}

void RecordingAppsFlyer::initSDK(const std::string& devKey, const std::string& appId,
                                 engine::Handle<engine::SceneObject> callbackObject) {
    // The name is copied at this moment, so the entry stays readable after the object is gone; a
    // null handle gives an empty name.
    std::string objectName = callbackObject ? callbackObject->Name() : std::string();
    log_.Add("initSDK", {devKey, appId, std::move(objectName)});
    // A later initSDK replaces the target of all further deliveries.
    callbackObject_ = callbackObject;
}

void RecordingAppsFlyer::startSDK() {
    log_.Add("startSDK");
}

std::string RecordingAppsFlyer::getAppsFlyerId() {
    log_.Add("getAppsFlyerId");
    return appsFlyerId_;
}

void RecordingAppsFlyer::sendEvent(const std::string& eventName,
                                   const TextProperties& eventValues) {
    log_.Add("sendEvent", {eventName, eventValues});
}

// The four public deliveries differ just in the listener method they pass here. The component is
// looked up on every call, so one added after initSDK is found, and one since removed yields
// false. The listener runs inside the call, before true is returned.
bool RecordingAppsFlyer::Deliver(void (ConversionDataListener::*operation)(const std::string&),
                                 const std::string& text) {
    engine::SceneObject* object = callbackObject_.Get();
    ConversionDataListener* listener = object == nullptr || object->IsDestroyPending()
                                           ? nullptr
                                           : object->GetComponent<ConversionDataListener>();
    if (listener == nullptr) {
        return false;
    }
    (listener->*operation)(text);
    return true;
}

bool RecordingAppsFlyer::DeliverConversionDataSuccess(const std::string& conversionData) {
    return Deliver(&ConversionDataListener::onConversionDataSuccess, conversionData);
}

bool RecordingAppsFlyer::DeliverConversionDataFail(const std::string& error) {
    return Deliver(&ConversionDataListener::onConversionDataFail, error);
}

bool RecordingAppsFlyer::DeliverAppOpenAttribution(const std::string& attributionData) {
    return Deliver(&ConversionDataListener::onAppOpenAttribution, attributionData);
}

bool RecordingAppsFlyer::DeliverAppOpenAttributionFailure(const std::string& error) {
    return Deliver(&ConversionDataListener::onAppOpenAttributionFailure, error);
}

}  // namespace sdk
