#pragma once

#include <string>

#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/sdk/properties.h"

namespace sdk {

/// Receives the attribution client's results. Implemented by a component; the client reaches
/// it through the scene object it was registered with.
class ConversionDataListener {
  public:
    virtual ~ConversionDataListener() = default;
    /// Conversion data of the install, as JSON text.
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    /// Why the install's conversion data could not be had.
    virtual void onConversionDataFail(const std::string& error) = 0;
    /// Attribution of an app opened through a link, as JSON text.
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    /// Why the attribution of an app open could not be had.
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

/// The attribution client: start-up with conversion-data callbacks and in-app events with text
/// values. Calls come from the main thread, and so do its callbacks.
class AppsFlyerClient {
  public:
    virtual ~AppsFlyerClient() = default;

    /// Turns the client's debug mode on or off.
    virtual void setIsDebug(bool enabled) = 0;
    /// Registers the developer key and the object whose ConversionDataListener component
    /// receives conversion data. The object is held weakly: once it is destroyed, results
    /// have nowhere to go and are dropped.
    virtual void initSDK(const std::string& devKey, const std::string& appId,
                         engine::Handle<engine::SceneObject> callbackObject) = 0;
    /// Starts measurement; conversion data then arrives through the listener. May be called
    /// again to ask for it once more.
    virtual void startSDK() = 0;
    /// The install's identifier at this client.
    virtual std::string getAppsFlyerId() = 0;
    /// Records an in-app event.
    virtual void sendEvent(const std::string& eventName, const TextProperties& eventValues) = 0;
};

}  // namespace sdk
