#pragma once

#include "sdk/advertising_id.h"
#include "sdk/amplitude_client.h"
#include "sdk/appsflyer_client.h"
#include "sdk/facebook_sdk.h"

namespace sdk {

/// The outside services the analytics module talks to. The referenced clients must outlive
/// every user of this bundle.
struct Services {
    AmplitudeLibrary& amplitude;
    AppsFlyerClient& appsFlyer;
    FacebookSdk& facebook;
    AdvertisingIdRequest& advertisingId;
};

}  // namespace sdk
