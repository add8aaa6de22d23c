/*
 * Pins the waits a RetrySchedule hands out after successive failures: a table of base waits, with
 * a jitter factor applied that a test can inject. Fixed factors make the waits exact, the default
 * source is checked by range, and Reset goes back to the first entry.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "bimbop/sdk/retry_schedule.h"

namespace sdk {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;

std::vector<milliseconds::rep> Waits(RetrySchedule& schedule, int count) {
    std::vector<milliseconds::rep> waits;
    for (int i = 0; i < count; ++i) {
        waits.push_back(schedule.NextAfterFailure().count());
    }
    return waits;
}

TEST(RetryScheduleTest, BacksOffThroughTheTableThenStaysAtFiveMinutesWithinTheJitter) {
    RetrySchedule shortest([] { return 0.5; });
    EXPECT_THAT(Waits(shortest, 7),
                ElementsAre(500, 4'000, 16'000, 64'000, 150'000, 150'000, 150'000));
    // The factor applies after the five-minute top entry, so the longest wait is 300,000 x 1.5 =
    // 450,000 ms.
    RetrySchedule longest([] { return 1.5; });
    EXPECT_THAT(Waits(longest, 6), ElementsAre(1'500, 12'000, 48'000, 192'000, 450'000, 450'000));
    RetrySchedule exact([] { return 1.0; });
    EXPECT_THAT(Waits(exact, 5), ElementsAre(1'000, 8'000, 32'000, 128'000, 300'000));
}

TEST(RetryScheduleTest, ADeliveryStartsTheTableAgain) {
    RetrySchedule schedule([] { return 1.0; });
    Waits(schedule, 3);
    schedule.Reset();
    EXPECT_EQ(schedule.NextAfterFailure(), milliseconds(1'000));
}

TEST(RetryScheduleTest, RandomJitterSpreadsWaitsOverBothHalvesOfTheRange) {
    RetrySchedule schedule;
    bool shorter = false;
    bool longer = false;
    for (int i = 0; i < 200; ++i) {
        // Without the reset the second draw would use the 8,000 ms entry, at least 4,000 ms after
        // jitter, and break the upper bound.
        schedule.Reset();
        const auto wait = schedule.NextAfterFailure();
        ASSERT_GE(wait, milliseconds(500));
        ASSERT_LE(wait, milliseconds(1'500));
        shorter = shorter || wait < milliseconds(1'000);
        longer = longer || wait > milliseconds(1'000);
    }
    EXPECT_TRUE(shorter && longer);
}

}  // namespace
}  // namespace sdk
