/*
 * Event names as compile-time views of string literals, each spelled like its constant; they need
 * no set-up and stay valid for the whole run.
 */
#pragma once

#include <string_view>

namespace vantrel::analytics {

/// The module's built-in event names.
struct AnalyticsEvents {
    static constexpr std::string_view LAUNCH_FIRST_TIME = "LAUNCH_FIRST_TIME";
    static constexpr std::string_view LAUNCH_SESSION_STARTED = "LAUNCH_SESSION_STARTED";
    static constexpr std::string_view LAUNCH_SESSION_COMPLETED = "LAUNCH_SESSION_COMPLETED";
    static constexpr std::string_view INSTALL_PARAMETERS_RECEIVED = "INSTALL_PARAMETERS_RECEIVED";
};

}  // namespace vantrel::analytics
