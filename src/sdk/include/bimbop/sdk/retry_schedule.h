#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace sdk {

/// The waits between failed uploads: 1, 8, 32, 128 s, then 300 s for as long as needed, each
/// scaled by a jitter factor in [0.5, 1.5] so that many clients do not retry in step. A rate
/// limit answer waits 30 s, without jitter. Not thread-safe.
class RetrySchedule {
  public:
    /// Waits are in whole milliseconds.
    using Duration = std::chrono::milliseconds;
    /// The wait after a rate-limit answer.
    static constexpr std::chrono::seconds kRateLimitWait{30};

    /// `jitter` returns factors in [0.5, 1.5]; by default a random one.
    explicit RetrySchedule(std::function<double()> jitter = {});

    /// The wait before the next attempt after one more failure in a row.
    Duration NextAfterFailure();
    /// A delivery ends the run of failures: the next failure waits the shortest time again.
    void Reset() { failures_ = 0; }
    /// Failures in a row since the last Reset.
    std::size_t Failures() const { return failures_; }

  private:
    std::function<double()> jitter_;
    std::size_t failures_ = 0;
};

}  // namespace sdk
