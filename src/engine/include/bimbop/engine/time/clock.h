#pragma once

#include <chrono>

namespace engine {

/// An instant on the UTC calendar, to the microsecond.
using UtcTime = std::chrono::sys_time<std::chrono::microseconds>;
/// A wall-clock reading in some time zone, to the microsecond.
using LocalTime = std::chrono::local_time<std::chrono::microseconds>;

/// The source of every time the engine reads: a monotonic real time and the calendar.
class Clock {
  public:
    virtual ~Clock() = default;
    /// Monotonic seconds since the clock was created; never goes back.
    virtual double RealSeconds() const = 0;
    /// The calendar instant now; may jump either way when the wall clock is changed.
    virtual UtcTime UtcNow() const = 0;
    /// The local calendar time for the current instant, in the clock's time zone.
    virtual LocalTime LocalNow() const = 0;
};

/// The machine's clocks: steady for real time, the system clock and zone for the calendar.
class SystemClock : public Clock {
  public:
    SystemClock();
    double RealSeconds() const override;
    /// The system clock's time.
    UtcTime UtcNow() const override;
    LocalTime LocalNow() const override;

  private:
    std::chrono::steady_clock::time_point start_;
};

/// A clock that moves only when told to: headless play and tests. The calendar starts
/// at a settable instant and moves with real time.
class ManualClock : public Clock {
  public:
    /// Real time at 0 and the calendar at `start` (by default the Unix epoch).
    explicit ManualClock(UtcTime start = UtcTime{});
    double RealSeconds() const override { return elapsed_; }
    /// The start instant (as SetUtc() last moved it) plus the real time advanced.
    UtcTime UtcNow() const override;
    LocalTime LocalNow() const override;

    /// Moves real time and the calendar on by `seconds`; must not be negative.
    void Advance(double seconds);
    /// Jumps the calendar without moving real time, like a user changing the wall clock.
    void SetUtc(UtcTime instant);
    /// Fixes the local zone's offset from UTC; by default the machine's zone is used.
    void SetLocalOffset(std::chrono::seconds offset);

  private:
    UtcTime start_;
    double elapsed_ = 0;
    bool fixedOffset_ = false;
    std::chrono::seconds offset_{0};
};

/// Offset of the machine's local zone from UTC at the instant (daylight saving included).
std::chrono::seconds SystemLocalOffset(UtcTime instant);

}  // namespace engine
