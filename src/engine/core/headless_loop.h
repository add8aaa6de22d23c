#pragma once

#include "engine/core/world.h"
#include "engine/time/clock.h"

namespace engine {

/// Drives a world at a fixed step on a manual clock: headless play and tests.
class HeadlessLoop {
  public:
    HeadlessLoop(World& world, ManualClock& clock, double framesPerSecond = 60)
        : world_(world), clock_(clock), step_(1.0 / framesPerSecond) {}

    double Step() const { return step_; }
    /// Advances the clock one step and runs a frame, `count` times.
    void RunFrames(int count);
    /// Runs frames until at least `seconds` of clock time have passed.
    void RunFor(double seconds);

  private:
    World& world_;
    ManualClock& clock_;
    double step_;
};

}  // namespace engine
