#pragma once

#include "bimbop/sdk/recording_advertising_id.h"
#include "bimbop/sdk/recording_amplitude.h"
#include "bimbop/sdk/recording_appsflyer.h"
#include "bimbop/sdk/recording_facebook.h"
#include "bimbop/sdk/services.h"

namespace sdk {

/// One recording client of each service, for tests and scripted play. Not movable: the
/// bundle returned by View refers to its members.
struct RecordingServices {
    /// The product-analytics client.
    RecordingAmplitude amplitude;
    /// The attribution client.
    RecordingAppsFlyer appsFlyer;
    /// The social SDK.
    RecordingFacebook facebook;
    /// The advertising identifier request.
    RecordingAdvertisingIdRequest advertisingId;

    RecordingServices() = default;
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;

    /// What the analytics module is made with; valid while this object lives.
    Services View() { return {amplitude, appsFlyer, facebook, advertisingId}; }
};

}  // namespace sdk
