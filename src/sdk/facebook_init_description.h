#pragma once

#include <nlohmann/json.hpp>

#include "bimbop/sdk/facebook_sdk.h"

namespace sdk {

/// Every init option as JSON, in declaration order, for logs, the inspector and transcripts.
/// The client token is never shown: the caller says what stands in its place.
nlohmann::ordered_json DescribeInitOptions(const FacebookInitOptions& options,
                                           nlohmann::ordered_json clientToken);

}  // namespace sdk
