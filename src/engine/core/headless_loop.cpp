#include "bimbop/engine/core/headless_loop.h"

#include <cmath>

namespace engine {

HeadlessLoop::HeadlessLoop(World& world, ManualClock& clock, double framesPerSecond)
    : world_(world),
      clock_(clock),
      framesPerSecond_(framesPerSecond),
      set_(clock.RealSeconds()),
      background_(set_) {}

void HeadlessLoop::RunFrames(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        // Time the clock moved since the last frame beyond what this loop set is time in the
        // background.
        background_ += clock_.RealSeconds() - set_;
        ++frames_;
        set_ = background_ + static_cast<double>(frames_) / framesPerSecond_;
        clock_.Advance(set_ - clock_.RealSeconds());
        world_.Frame();
    }
}

void HeadlessLoop::RunFor(double seconds) {
    // A hair below a whole number of frames counts as that number: 0.1 s at 60 fps is 6.
    RunFrames(static_cast<std::int64_t>(std::ceil(seconds * framesPerSecond_ - 1e-6)));
}

void HeadlessLoop::PassInBackground(double seconds) {
    clock_.Advance(seconds);
}

}  // namespace engine
