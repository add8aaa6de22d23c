#include "bimbop/sdk/retry_schedule.h"

#include <algorithm>
#include <array>
#include <random>
#include <utility>

namespace sdk {

namespace {

constexpr std::array<int, 5> kBackoffSeconds{1, 8, 32, 128, 300};

std::function<double()> RandomJitter() {
    return [generator = std::mt19937_64(std::random_device{}()),
            factor = std::uniform_real_distribution<double>(0.5, 1.5)]() mutable {
        return factor(generator);
    };
}

}  // namespace

RetrySchedule::RetrySchedule(std::function<double()> jitter)
    : jitter_(jitter ? std::move(jitter) : RandomJitter()) {}

RetrySchedule::Duration RetrySchedule::NextAfterFailure() {
    // The index stops at the last entry: the seventh failure in a row finds failures_ at 6, reads
    // index 4 and waits 300 s before jitter.
    const int base = kBackoffSeconds[std::min(failures_, kBackoffSeconds.size() - 1)];
    ++failures_;
    const double factor = std::clamp(jitter_(), 0.5, 1.5);
    return Duration(static_cast<Duration::rep>(base * 1000.0 * factor));
}

}  // namespace sdk
