#include "engine/core/headless_loop.h"

#include <cmath>

namespace engine {

void HeadlessLoop::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        clock_.Advance(step_);
        world_.Frame();
    }
}

void HeadlessLoop::RunFor(double seconds) {
    RunFrames(static_cast<int>(std::ceil(seconds / step_ - 1e-9)));
}

}  // namespace engine
