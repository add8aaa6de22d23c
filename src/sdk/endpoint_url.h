#pragma once

#include <string>
#include <string_view>

#include "bimbop/engine/core/result.h"

namespace sdk {

/// Success when `url` may be used to reach an outside service, else why not: it must be https,
/// or plain http to a loopback host (127.0.0.0/8, ::1, localhost). Keys never go in URLs, so
/// the URL itself may appear in the message.
engine::Status CheckEndpointUrl(std::string_view url);

/// `url` without trailing slashes, so that paths can be appended.
std::string TrimTrailingSlashes(std::string_view url);

}  // namespace sdk
