#pragma once

#include <cstdint>
#include <string>

#include "bimbop/engine/time/clock.h"

namespace vantrel::analytics {

/// The stored date-time form: bits 0-61 count 100-nanosecond ticks since 0001-01-01
/// 00:00:00 (proleptic Gregorian), bits 62-63 the kind. Instants written here are UTC,
/// kind 1 (bit 62 set).
std::int64_t ToStoredDateTime(engine::UtcTime instant);
/// Reads the ticks whatever the kind; 0 is 0001-01-01 00:00:00.
engine::UtcTime FromStoredDateTime(std::int64_t stored);

/// The clock's current UTC instant, read as 1970-01-01 00:00:00 when the clock is set before
/// it: every time the module stores or derives (Unix seconds, cohort days) then stays valid.
engine::UtcTime UtcNowNotBeforeEpoch(const engine::Clock& clock);

/// 1 January is 1.
int DayOfYear(engine::UtcTime instant);
int Year(engine::UtcTime instant);
/// Whole seconds since 1970-01-01 00:00:00 UTC, rounded down.
std::int64_t UnixSeconds(engine::UtcTime instant);
/// "yyyy-MM-dd".
std::string DayText(engine::UtcTime instant);
/// "MM/dd/yyyy HH:mm:ss", the invariant date-time text.
std::string DateTimeText(engine::UtcTime instant);

}  // namespace vantrel::analytics
