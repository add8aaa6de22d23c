#pragma once

#include "bimbop/sdk/facebook_sdk.h"

namespace vantrel::analytics {

class AnalyticsModuleSettings;

/// Starts the social SDK and sets its advertiser-identifier switch; it receives no events.
/// Main thread only.
class FacebookAdapter {
  public:
    explicit FacebookAdapter(sdk::FacebookSdk& sdk) : m_sdk(sdk) {}

    /// Initialises the SDK unless the settings disable it. Once; the SDK is not waited for.
    void Initialize(const AnalyticsModuleSettings& settings);
    /// Allows or forbids collecting the advertiser identifier; also before Initialize.
    void SetCollectAdvertiserID(bool collect);

  private:
    sdk::FacebookSdk& m_sdk;
};

}  // namespace vantrel::analytics
