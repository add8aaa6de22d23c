#pragma once

#include <functional>
#include <optional>
#include <string>

namespace sdk {

/// The arguments of the social SDK's initialisation. Optional ones are passed as none.
struct FacebookInitOptions {
    std::string appId;
    std::optional<std::string> clientToken;
    bool cookie = true;
    bool logging = true;
    bool status = true;
    bool xfbml = false;
    bool frictionlessRequests = true;
    std::optional<std::string> authResponse;
    std::string javascriptSdkLocale = "en_US";
    /// Called when the SDK hides the application (for a dialog); may be empty.
    std::function<void(bool)> onHideApplication;
    /// Called once initialisation has finished; may be empty.
    std::function<void()> onInitComplete;
};

/// The social SDK: its settings and its initialisation. Main thread only.
class FacebookSdk {
  public:
    virtual ~FacebookSdk() = default;
    /// Setting: the SDK logs its automatic application events.
    virtual void setAutoLogAppEventsEnabled(bool enabled) = 0;
    /// Setting: the SDK may collect the advertiser identifier. May be set before Init.
    virtual void setAdvertiserIDCollectionEnabled(bool enabled) = 0;
    /// Initialises the SDK; the caller does not wait for it to finish.
    virtual void Init(const FacebookInitOptions& options) = 0;
};

}  // namespace sdk
