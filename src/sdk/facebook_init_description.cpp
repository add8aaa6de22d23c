/*
 * Turns the init options into one JSON object without reading the client token, whose place the
 * caller's value takes.
 */
#include "sdk/facebook_init_description.h"

namespace sdk {

nlohmann::ordered_json DescribeInitOptions(const FacebookInitOptions& options,
                                           nlohmann::ordered_json clientToken) {
    // Unset text becomes null, which keeps it apart from text that is set but empty.
    const auto optionalText = [](const std::optional<std::string>& text) {
        return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
    };
    // Callbacks have no JSON form, so each is shown as whether it is set.
    return {
        {"appId", options.appId},
        {"clientToken", std::move(clientToken)},
        {"cookie", options.cookie},
        {"logging", options.logging},
        {"status", options.status},
        {"xfbml", options.xfbml},
        {"frictionlessRequests", options.frictionlessRequests},
        {"authResponse", optionalText(options.authResponse)},
        {"javascriptSdkLocale", options.javascriptSdkLocale},
        {"onHideApplication", static_cast<bool>(options.onHideApplication)},
        {"onInitComplete", static_cast<bool>(options.onInitComplete)},
    };
}

}  // namespace sdk
