/*
 * Reads a clock as epoch milliseconds and formats such a count as a UTC date and time.
 */
#include "sdk/utc_text.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace sdk {

std::string UtcText(std::int64_t millisecondsSinceEpoch) {
    std::int64_t seconds = millisecondsSinceEpoch / 1000;
    std::int64_t millis = millisecondsSinceEpoch % 1000;
    // Division truncates toward zero, so an instant before 1970 borrows a second: -1 splits into 0
    // s and -1 ms, becomes -1 s and 999 ms, and prints as 1969-12-31 23:59:59.999.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    const auto raw = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&raw, &parts);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(millis));
    return text;
}

std::int64_t UtcMilliseconds(const engine::Clock& clock) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.UtcNow().time_since_epoch())
        .count();
}

}  // namespace sdk
