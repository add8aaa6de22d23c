/*
 * Converts between the engine's microsecond UTC instants and the stored tick form, and derives
 * calendar values and texts from such instants. Both conversions shift by the ticks between year 1
 * and 1970 and scale by ten, so they must change together. The calendar helpers round down, not
 * toward zero, which keeps dates and times of day right before 1970 too.
 */
#include "analytics/stored_date_time.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace vantrel::analytics {

namespace {

using std::chrono::days;
using std::chrono::floor;
using std::chrono::microseconds;

// Ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
constexpr std::int64_t kTicksPerMicrosecond = 10;
constexpr std::int64_t kTicksMask = (std::int64_t{1} << 62) - 1;
constexpr std::int64_t kUtcKind = std::int64_t{1} << 62;

std::chrono::year_month_day Date(engine::UtcTime instant) {
    return std::chrono::year_month_day{floor<days>(instant)};
}

}  // namespace

std::int64_t ToStoredDateTime(engine::UtcTime instant) {
    const std::int64_t ticks =
        instant.time_since_epoch().count() * kTicksPerMicrosecond + kUnixEpochTicks;
    // The mask clears both kind bits before kind 1 is set, so 1970-01-01 is stored as
    // 621355968000000000 + 2^62.
    return (ticks & kTicksMask) | kUtcKind;
}

engine::UtcTime FromStoredDateTime(std::int64_t stored) {
    const std::int64_t ticks = stored & kTicksMask;
    // Ticks below a microsecond are dropped: the engine's calendar counts microseconds.
    return engine::UtcTime{microseconds{(ticks - kUnixEpochTicks) / kTicksPerMicrosecond}};
}

engine::UtcTime UtcNowNotBeforeEpoch(const engine::Clock& clock) {
    return std::max(clock.UtcNow(), engine::UtcTime{});
}

int DayOfYear(engine::UtcTime instant) {
    const auto day = floor<days>(instant);
    const std::chrono::sys_days firstOfYear{Date(instant).year() / std::chrono::January / 1};
    // The difference is 0 on 1 January, hence the added 1; 1 February gives 31 + 1 = 32.
    return static_cast<int>((day - firstOfYear).count()) + 1;
}

int Year(engine::UtcTime instant) {
    return static_cast<int>(Date(instant).year());
}

std::int64_t UnixSeconds(engine::UtcTime instant) {
    return floor<std::chrono::seconds>(instant).time_since_epoch().count();
}

std::string DayText(engine::UtcTime instant) {
    const auto date = Date(instant);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string DateTimeText(engine::UtcTime instant) {
    const auto day = floor<days>(instant);
    const auto date = std::chrono::year_month_day{day};
    // As the day is rounded down, the remainder is never negative: 1969-12-31 23:59:59.5 leaves
    // 86399.5 seconds, shown as 23:59:59.
    const std::chrono::hh_mm_ss time{floor<std::chrono::seconds>(instant - day)};
    char text[48];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d",
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(date.year()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

}  // namespace vantrel::analytics
