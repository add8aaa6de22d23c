#pragma once

#include <cstdint>

namespace engine {

/// The frame's view of time, updated once at the start of every frame.
struct FrameTime {
    /// Game time: seconds of scaled frame deltas since start-up.
    double time = 0;
    /// Game seconds the current frame advances by (real delta times the time scale).
    float deltaTime = 0;
    /// How fast game time runs against real time; 0 stops it. Set through the world.
    float timeScale = 1;
    /// Seconds of unscaled frame deltas since start-up.
    double unscaledTime = 0;
    /// Real seconds the current frame advances by, at most 1/3 s however long the gap.
    float unscaledDeltaTime = 0;
    /// Monotonic real seconds since start-up, read from the clock.
    double realtimeSinceStartup = 0;
    /// Frames begun so far; the first frame is 1.
    std::int64_t frameCount = 0;
};

}  // namespace engine
