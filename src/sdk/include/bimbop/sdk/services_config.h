#pragma once

#include <functional>
#include <string>

namespace sdk {

/// Where the working clients send, from the environment. Keys set here win over those the
/// analytics settings file passes to the clients. Nothing is uploaded to a service without
/// both its URL and its key.
struct ServicesConfig {
    /// BIMBOP_AMPLITUDE_URL: the URL the event batches are posted to.
    std::string amplitudeUrl;
    /// BIMBOP_AMPLITUDE_API_KEY.
    std::string amplitudeApiKey;
    /// BIMBOP_APPSFLYER_URL: the base URL in-app events are posted under.
    std::string appsFlyerUrl;
    /// BIMBOP_APPSFLYER_DEV_KEY.
    std::string appsFlyerDevKey;
    /// BIMBOP_APPSFLYER_APP_ID.
    std::string appsFlyerAppId;
    /// BIMBOP_ATTRIBUTION: none, organic[:SECONDS], file:PATH, fail:TEXT or url:URL.
    std::string attribution = "organic";
};

/// Reads the BIMBOP_* variables above through `lookup` (the process environment by default);
/// unset or empty variables keep the defaults.
ServicesConfig ServicesConfigFromEnvironment(
    const std::function<const char*(const char*)>& lookup = {});

}  // namespace sdk
