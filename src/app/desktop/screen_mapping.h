#pragma once

#include "bimbop/engine/math/vector.h"

namespace app::desktop {

/// Turns SDL's window coordinates (points, origin top-left, y down) into the engine's screen
/// pixels (drawable pixels, origin bottom-left, y up). On a high-density display the
/// drawable has more pixels than the window has points.
struct ScreenMapping {
    /// The window's size in points.
    engine::Vector2 window{1, 1};
    /// The drawable's size in pixels.
    engine::Vector2 drawable{1, 1};

    /// A point in window coordinates.
    engine::Vector2 FromWindow(float x, float y) const {
        const float sx = drawable.x / window.x;
        const float sy = drawable.y / window.y;
        return {x * sx, drawable.y - y * sy};
    }
    /// A point given as fractions 0..1 of the window (touch events).
    engine::Vector2 FromNormalized(float x, float y) const {
        return {x * drawable.x, drawable.y - y * drawable.y};
    }
};

}  // namespace app::desktop
