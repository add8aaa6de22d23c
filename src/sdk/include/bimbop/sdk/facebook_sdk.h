#pragma once

#include <functional>
#include <optional>
#include <string>

namespace sdk {

/// The arguments of the social SDK's initialisation. Optional ones are passed as none.
struct FacebookInitOptions {
    /// The application's identifier at the service.
    std::string appId;
    /// A secret: the working SDK stores and logs only whether it is set.
    std::optional<std::string> clientToken;
    /// Asks the SDK to keep a cookie for the session.
    bool cookie = true;
    /// Asks the SDK to log its own messages.
    bool logging = true;
    /// Asks the SDK to fetch the login status at start-up.
    bool status = true;
    /// Asks the SDK to render the social plugins of the page.
    bool xfbml = false;
    /// Asks for requests to friends without a confirmation dialog.
    bool frictionlessRequests = true;
    /// An earlier login's answer to start from.
    std::optional<std::string> authResponse;
    /// Locale of the SDK's own texts, as "language_TERRITORY".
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
