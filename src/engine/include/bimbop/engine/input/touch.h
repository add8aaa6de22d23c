#pragma once

#include "bimbop/engine/math/vector.h"

namespace engine {

/// Where a touch is in its life during one frame: Began when the finger went down in it,
/// Moved or Stationary while down, Ended when lifted in it. A touch that ended is reported
/// for one frame with Ended and is gone in the next.
enum class TouchPhase { Began, Moved, Stationary, Ended };

/// One finger (or the mouse button standing in for one) during the current frame.
/// Positions are in screen pixels, origin at the bottom-left corner, y up.
struct Touch {
    /// The id the finger was pressed with; stays the same for the touch's life.
    int fingerId = 0;
    /// Where the finger is in this frame.
    Vector2 position;
    /// Movement since the previous frame; zero in the frame the touch began.
    Vector2 deltaPosition;
    /// Where the touch is in its life in this frame.
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
