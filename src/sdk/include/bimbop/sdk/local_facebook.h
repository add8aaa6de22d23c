#pragma once

#include <nlohmann/json.hpp>

#include "bimbop/sdk/facebook_sdk.h"
#include "bimbop/sdk/outbox.h"

namespace sdk {

/// The working social SDK of the desktop: it keeps its two settings and the initialisation's
/// parameters, reports each change in the log and stores them in the outbox (under
/// kStateKey) for the inspector. It makes no network call; the client token is reported only
/// as set or not. Main thread only.
class LocalFacebookSdk : public FacebookSdk {
  public:
    /// The outbox value holding the state, as JSON text.
    static constexpr std::string_view kStateKey = "facebook.state";

    /// The outbox, when given, must outlive the SDK.
    explicit LocalFacebookSdk(Outbox* outbox);

    void setAutoLogAppEventsEnabled(bool enabled) override;
    void setAdvertiserIDCollectionEnabled(bool enabled) override;
    /// Keeps the parameters and calls onInitComplete, when set, on the main thread.
    void Init(const FacebookInitOptions& options) override;

    /// The settings and, once initialised, the parameters, as stored.
    const nlohmann::ordered_json& State() const { return state_; }

  private:
    void Store();

    Outbox* outbox_;
    nlohmann::ordered_json state_;
};

}  // namespace sdk
