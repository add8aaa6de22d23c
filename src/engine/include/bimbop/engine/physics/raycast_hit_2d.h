#pragma once

#include "bimbop/engine/math/vector.h"

namespace engine {

class Collider2D;

/// Where a ray met a collider. The collider pointer is valid until that collider is destroyed;
/// keep a Handle (MakeHandle) to hold on to it longer.
struct RaycastHit2D {
    /// The collider hit; never nullptr in a hit a query returns.
    Collider2D* collider = nullptr;
    /// The world point where the ray enters the collider (the origin when it starts inside).
    Vector2 point;
    /// The surface normal at `point`; against the ray when the ray starts inside, and (0, 0)
    /// for a point query.
    Vector2 normal;
    /// From the origin to `point`, in world units.
    float distance = 0;
};

}  // namespace engine
