#pragma once

#include <cstdint>
#include <string>

#include "bimbop/engine/time/clock.h"

namespace sdk {

/// The instant as "yyyy-MM-dd HH:mm:ss.SSS" in UTC.
std::string UtcText(std::int64_t millisecondsSinceEpoch);

/// Milliseconds since the epoch of the clock's current UTC instant.
std::int64_t UtcMilliseconds(const engine::Clock& clock);

}  // namespace sdk
