/*
 * Supplies elapsed, UTC and local time from either the system or a manually driven clock. Both
 * form local time by adding an offset to their UTC instant.
 */
#include "bimbop/engine/time/clock.h"

#include <ctime>

namespace engine {

using std::chrono::duration_cast;
using std::chrono::microseconds;

std::chrono::seconds SystemLocalOffset(UtcTime instant) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(instant));
    std::tm local{};
    // The offset is the one in force at this instant, so daylight saving can change it between
    // calls.
    localtime_r(&seconds, &local);
    return std::chrono::seconds(local.tm_gmtoff);
}

SystemClock::SystemClock() : start_(std::chrono::steady_clock::now()) {}

double SystemClock::RealSeconds() const {
    // The steady clock keeps this from jumping when the wall clock is adjusted.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

UtcTime SystemClock::UtcNow() const {
    return std::chrono::time_point_cast<microseconds>(std::chrono::system_clock::now());
}

LocalTime SystemClock::LocalNow() const {
    const UtcTime now = UtcNow();
    return LocalTime{now.time_since_epoch() + SystemLocalOffset(now)};
}

ManualClock::ManualClock(UtcTime start) : start_(start) {}

UtcTime ManualClock::UtcNow() const {
    return start_ + duration_cast<microseconds>(std::chrono::duration<double>(elapsed_));
}

LocalTime ManualClock::LocalNow() const {
    const UtcTime now = UtcNow();
    const std::chrono::seconds offset = fixedOffset_ ? offset_ : SystemLocalOffset(now);
    return LocalTime{now.time_since_epoch() + offset};
}

void ManualClock::Advance(double seconds) {
    // Summed as a double, so steps below a microsecond add up instead of being truncated one by
    // one.
    elapsed_ += seconds;
}

void ManualClock::SetUtc(UtcTime instant) {
    // Moves the start, not the elapsed time: with 5 s elapsed, setting 12:00:00 stores 11:59:55.
    start_ = instant - duration_cast<microseconds>(std::chrono::duration<double>(elapsed_));
}

void ManualClock::SetLocalOffset(std::chrono::seconds offset) {
    fixedOffset_ = true;
    offset_ = offset;
}

}  // namespace engine
