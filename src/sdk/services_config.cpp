#include "bimbop/sdk/services_config.h"

#include <cstdlib>

namespace sdk {

ServicesConfig ServicesConfigFromEnvironment(
    const std::function<const char*(const char*)>& lookup) {
    const auto read = [&](const char* name, std::string& target) {
        const char* value = lookup ? lookup(name) : std::getenv(name);
        // An empty value counts as unset, so BIMBOP_ATTRIBUTION set to nothing still leaves
        // "organic".
        if (value != nullptr && *value != '\0') {
            target = value;
        }
    };
    ServicesConfig config;
    read("BIMBOP_AMPLITUDE_URL", config.amplitudeUrl);
    read("BIMBOP_AMPLITUDE_API_KEY", config.amplitudeApiKey);
    read("BIMBOP_APPSFLYER_URL", config.appsFlyerUrl);
    read("BIMBOP_APPSFLYER_DEV_KEY", config.appsFlyerDevKey);
    read("BIMBOP_APPSFLYER_APP_ID", config.appsFlyerAppId);
    read("BIMBOP_ATTRIBUTION", config.attribution);
    return config;
}

}  // namespace sdk
