#pragma once

#include "bimbop/sdk/advertising_id.h"
#include "bimbop/sdk/amplitude_client.h"
#include "bimbop/sdk/appsflyer_client.h"
#include "bimbop/sdk/facebook_sdk.h"

namespace sdk {

/// The outside services the analytics module talks to. The referenced clients must outlive
/// every user of this bundle.
struct Services {
    /// The product-analytics library.
    AmplitudeLibrary& amplitude;
    /// The attribution client.
    AppsFlyerClient& appsFlyer;
    /// The social SDK.
    FacebookSdk& facebook;
    /// The platform's advertising identifier request.
    AdvertisingIdRequest& advertisingId;
};

}  // namespace sdk
