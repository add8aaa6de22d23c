#pragma once

#include <SDL.h>

#include "app/desktop/screen_mapping.h"
#include "app/desktop/sdl_handles.h"
#include "bimbop/engine/input/input.h"
#include "bimbop/engine/math/vector.h"

namespace app::desktop {

/// Feeds the accelerometer: the device's sensor when SDL finds one, else a device lying
/// still, plus two stand-ins for shaking it: the S key gives a short jolt, and moving the
/// mouse with the right button held reads as acceleration in proportion to its speed. Main
/// thread only.
class ShakeInput {
  public:
    /// A device lying still, face up, in multiples of standard gravity.
    static constexpr engine::Vector3 kAtRest{0, 0, -1};
    /// The sideways reading of a jolt from the S key, in g: well past a 3.5 g shake.
    static constexpr float kJoltG = 4.5f;
    /// Frames a jolt lasts.
    static constexpr int kJoltFrames = 3;
    /// Mouse speed, in window heights per second, that reads as 1 g.
    static constexpr float kHeightsPerSecondPerG = 0.5f;

    /// Opens the first accelerometer SDL lists, if any (needs SDL_INIT_SENSOR).
    /// The input must outlive this object.
    explicit ShakeInput(engine::Input& input);

    /// Takes one SDL event. `typing` tells that a
    /// text field has the keyboard, so S is a letter, not a jolt.
    void Handle(const SDL_Event& event, const ScreenMapping& mapping, bool typing);
    /// Sets the reading for the next frame, `seconds` after the previous one.
    void BeginFrame(float seconds);
    /// True while a jolt or a mouse shake is under way, so the loop keeps running frames.
    bool Active() const { return joltFrames_ > 0 || dragging_; }

  private:
    engine::Input& input_;
    SensorPtr sensor_;
    engine::Vector3 base_ = kAtRest;
    int joltFrames_ = 0;
    bool dragging_ = false;
    // Mouse travel since the last frame, in window heights (y up).
    engine::Vector2 travel_;
};

}  // namespace app::desktop
