#pragma once

#include <cstdint>

namespace engine {

/// The frame's view of time, updated once at the start of every frame.
struct FrameTime {
    /// Game time: seconds of scaled frame deltas since start-up.
    double time = 0;
    /// Game seconds the current frame advances by (real delta times the time scale).
    float deltaTime = 0;
    float timeScale = 1;
    double unscaledTime = 0;
    float unscaledDeltaTime = 0;
    /// Monotonic real seconds since start-up, read from the clock.
    double realtimeSinceStartup = 0;
    std::int64_t frameCount = 0;
};

}  // namespace engine
