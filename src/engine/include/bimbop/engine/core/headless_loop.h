#pragma once

#include <cstdint>

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/time/clock.h"

namespace engine {

/// Drives a world at a fixed rate on a manual clock: headless play and tests. The clock is set
/// to the exact time of each frame (frame number / rate, plus any time spent in the
/// background) rather than summing steps, so that long waits do not drift: at 60 frames per
/// second frame 3600 is at exactly 60 seconds. Time the clock is moved by between frames counts
/// as time in the background. Main thread only.
class HeadlessLoop {
  public:
    /// Drives `world` on `clock`, both of which must outlive the loop; frame 0 is the clock's
    /// time now. `framesPerSecond` must be positive.
    HeadlessLoop(World& world, ManualClock& clock, double framesPerSecond = 60);

    /// Seconds between two frames.
    double Step() const { return 1.0 / framesPerSecond_; }
    /// Runs `count` frames, each one step after the previous.
    void RunFrames(std::int64_t count);
    /// Runs the frames that at least `seconds` take.
    void RunFor(double seconds);
    /// Moves the clock on without running a frame (the application is in the background).
    void PassInBackground(double seconds);

  private:
    World& world_;
    ManualClock& clock_;
    double framesPerSecond_;
    /// The real time this loop last set the clock to (at creation: the clock's time).
    double set_;
    /// Where frame 0 stands: the clock's time at creation plus all time in the background.
    double background_;
    std::int64_t frames_ = 0;
};

}  // namespace engine
