/*
 * A clock moved by hand drives the world's frames, which makes times and frame counts exact enough
 * to compare. The tests cover scaled and real time, the limit on a single step, the clock's
 * calendar, and a seeded random source.
 */
#include <gmock/gmock.h>

#include "bimbop/engine/core/random.h"
#include "world_fixture.h"

namespace engine::testing {
namespace {

using namespace std::chrono;

using TimeTest = WorldTest;

TEST_F(TimeTest, FrameTimeFollowsTheClockAndTimeScale) {
    loop.RunFrames(60);
    EXPECT_NEAR(world.Time().time, 1.0, 1e-9);
    EXPECT_NEAR(world.Time().deltaTime, 1.0 / 60, 1e-6);
    // With a scale of 0 game time stays at 1 second, while unscaled time, real time and the frame
    // count go on.
    world.SetTimeScale(0);
    loop.RunFrames(60);
    EXPECT_NEAR(world.Time().time, 1.0, 1e-9);
    EXPECT_NEAR(world.Time().unscaledTime, 2.0, 1e-9);
    EXPECT_NEAR(world.Time().realtimeSinceStartup, 2.0, 1e-9);
    EXPECT_EQ(world.Time().frameCount, 120);
}

TEST_F(TimeTest, AStallBecomesOneBoundedStepOfGameTime) {
    // The clock is moved and the frame called directly, so one frame sees the whole 30 seconds.
    // Game time gets a third of a second of it.
    clock.Advance(30);
    world.Frame();
    EXPECT_NEAR(world.Time().deltaTime, 1.0 / 3, 1e-6);
    EXPECT_NEAR(world.Time().realtimeSinceStartup, 30, 1e-9);
}

TEST(ManualClockTest, CalendarStartsAtTheGivenInstantAndMovesWithRealTime) {
    const UtcTime start = sys_days{2023y / January / 1} + hours(12);
    ManualClock clock(start);
    clock.SetLocalOffset(hours(-5));
    clock.Advance(90);
    EXPECT_EQ(clock.UtcNow(), start + seconds(90));
    // Noon plus 90 seconds, less five hours, is 07:01:30 local time.
    EXPECT_EQ(clock.LocalNow().time_since_epoch(),
              (start + seconds(90) - hours(5)).time_since_epoch());
    clock.SetUtc(start - hours(24));
    EXPECT_EQ(clock.UtcNow(), start - hours(24));
    EXPECT_DOUBLE_EQ(clock.RealSeconds(), 90) << "changing the calendar does not move real time";
}

TEST(RandomTest, RangeIsHalfOpenAndASeedRepeatsTheSequence) {
    Random random(7);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 300; ++i) {
        const int value = random.Range(0, 3);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 3);
        ++seen[static_cast<std::size_t>(value)];
    }
    // The product is above zero just when 0, 1 and 2 have each come up.
    EXPECT_GT(seen[0] * seen[1] * seen[2], 0);
    // An empty range gives back its bound.
    EXPECT_EQ(random.Range(5, 5), 5);
    Random a(42);
    Random b(42);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    }
}

}  // namespace
}  // namespace engine::testing
