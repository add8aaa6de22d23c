#pragma once

#include <string>

#include "bimbop/sdk/appsflyer_client.h"
#include "bimbop/sdk/call_log.h"

namespace sdk {

/// Records every call, with copies of its arguments, and sends nothing. Results reach the
/// registered listener only when a test (or the script runner) delivers them. `initSDK`
/// records the callback object's name.
class RecordingAppsFlyer : public AppsFlyerClient {
  public:
    void setIsDebug(bool enabled) override;
    void initSDK(const std::string& devKey, const std::string& appId,
                 engine::Handle<engine::SceneObject> callbackObject) override;
    void startSDK() override;
    /// Returns the identifier set with SetAppsFlyerId ("" until then).
    std::string getAppsFlyerId() override;
    void sendEvent(const std::string& eventName, const TextProperties& eventValues) override;

    /// Sets what getAppsFlyerId returns; not recorded.
    void SetAppsFlyerId(std::string id) { appsFlyerId_ = std::move(id); }

    /// Hands a result to the listener component on the registered object. Returns false when
    /// there is none: initSDK was not called, or the object (also one being destroyed) or its
    /// listener is gone.
    bool DeliverConversionDataSuccess(const std::string& conversionData);
    /// Like DeliverConversionDataSuccess, for a conversion-data failure.
    bool DeliverConversionDataFail(const std::string& error);
    /// Like DeliverConversionDataSuccess, for an app-open attribution.
    bool DeliverAppOpenAttribution(const std::string& attributionData);
    /// Like DeliverConversionDataSuccess, for an app-open attribution failure.
    bool DeliverAppOpenAttributionFailure(const std::string& error);

    /// The calls received.
    CallLog& Log() { return log_; }
    /// The calls received.
    const CallLog& Log() const { return log_; }

  private:
    bool Deliver(void (ConversionDataListener::*operation)(const std::string&),
                 const std::string& text);

    CallLog log_;
    engine::Handle<engine::SceneObject> callbackObject_;
    std::string appsFlyerId_;
};

}  // namespace sdk
