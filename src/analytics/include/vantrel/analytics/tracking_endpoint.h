#pragma once

#include <string>

namespace vantrel::analytics {

/// The service an event is sent to. Values are stored in the pending-event queue.
enum class ETrackingEndpoint : int { AMPLITUDE = 0, APPSFLYER = 1, FIREBASE = 2 };

/// "AMPLITUDE", "APPSFLYER" or "FIREBASE"; a value outside the enumeration gives its number.
std::string EndpointName(ETrackingEndpoint endPoint);

}  // namespace vantrel::analytics
