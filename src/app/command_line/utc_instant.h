#pragma once

#include <optional>
#include <string_view>

#include "bimbop/engine/time/clock.h"

namespace app {

/// Reads an ISO 8601 instant: "YYYY-MM-DDTHH:MM:SS", optional fraction of a second (up to
/// microseconds), then "Z" or an offset "+HH:MM" / "-HH:MM". Nothing for any other text or an
/// impossible date.
std::optional<engine::UtcTime> ParseUtcInstant(std::string_view text);

}  // namespace app
