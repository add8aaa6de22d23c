/*
 * Turns an endpoint into text through a fixed switch.
 */
#include "vantrel/analytics/tracking_endpoint.h"

namespace vantrel::analytics {

std::string EndpointName(ETrackingEndpoint endPoint) {
    switch (endPoint) {
        case ETrackingEndpoint::AMPLITUDE:
            return "AMPLITUDE";
        case ETrackingEndpoint::APPSFLYER:
            return "APPSFLYER";
        case ETrackingEndpoint::FIREBASE:
            return "FIREBASE";
    }
    // Reached by a value outside the cases, such as 99, which gives "99".
    return std::to_string(static_cast<int>(endPoint));
}

}  // namespace vantrel::analytics
