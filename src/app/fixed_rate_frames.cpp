#include "app/fixed_rate_frames.h"

#include <cmath>

namespace app {

FixedRateFrames::FixedRateFrames(engine::World& world, engine::ManualClock& clock,
                                 double framesPerSecond)
    : world_(world), clock_(clock), framesPerSecond_(framesPerSecond) {}

void FixedRateFrames::RunFrames(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        ++frames_;
        const double target = background_ + static_cast<double>(frames_) / framesPerSecond_;
        clock_.Advance(target - clock_.RealSeconds());
        world_.Frame();
    }
}

void FixedRateFrames::RunFor(double seconds) {
    // A hair below a whole number of frames counts as that number: 0.1 s at 60 fps is 6.
    RunFrames(static_cast<std::int64_t>(std::ceil(seconds * framesPerSecond_ - 1e-6)));
}

void FixedRateFrames::PassInBackground(double seconds) {
    background_ += seconds;
    clock_.Advance(seconds);
}

}  // namespace app
