#pragma once

#include "bimbop/engine/math/vector.h"

namespace engine {

/// An axis-aligned box in world units, as a centre and half-size.
struct Bounds2D {
    /// The box's centre.
    Vector2 center;
    /// Half the size along each axis.
    Vector2 extents;

    /// The bottom-left corner.
    constexpr Vector2 Min() const { return center - extents; }
    /// The top-right corner.
    constexpr Vector2 Max() const { return center + extents; }
    /// Full width and height.
    constexpr Vector2 Size() const { return extents * 2; }
};

}  // namespace engine
