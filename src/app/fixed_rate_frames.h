#pragma once

#include <cstdint>

#include "engine/core/world.h"
#include "engine/time/clock.h"

namespace app {

/// Runs a world's frames at a fixed rate on a manual clock. The clock is set to the exact time
/// of each frame (frame number / rate, plus any time spent in the background) rather than
/// summing steps, so that long waits do not drift: at 60 frames per second frame 3600 is at
/// exactly 60 seconds. Main thread only.
class FixedRateFrames {
  public:
    /// The clock must read 0 real seconds and nothing else may move it.
    FixedRateFrames(engine::World& world, engine::ManualClock& clock, double framesPerSecond);

    /// Runs `count` frames, each one step after the previous.
    void RunFrames(std::int64_t count);
    /// Runs the frames that at least `seconds` take.
    void RunFor(double seconds);
    /// Moves the clock on without running a frame (the application is in the background).
    void PassInBackground(double seconds);

  private:
    engine::World& world_;
    engine::ManualClock& clock_;
    double framesPerSecond_;
    std::int64_t frames_ = 0;
    double background_ = 0;
};

}  // namespace app
