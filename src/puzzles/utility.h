#pragma once

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/input/touch.h"
#include "bimbop/engine/math/vector.h"
#include "bimbop/engine/physics/collider_2d.h"
#include "bimbop/engine/physics/layer_mask.h"

namespace bimbop {

/// The drag puzzles' one reader of touch input: the single touch as a world point, and a few
/// touch and physics questions. Static members only; each reads the given world's input
/// system (and its 2D physics where named), logging an error when the world has none.
class Utility {
  public:
    Utility() = delete;

    /// The last single-touch position in world units; (0, 0) until the first one.
    static engine::Vector2 vector2D_getPositonVector2;
    /// The last answer of isClicked_2D / isClicked_2Dlayer.
    static bool status;
    /// The last phase read by getTouched_Phase2D.
    static engine::TouchPhase touchPhase;

    /// With exactly one touch down, converts it to world units through the main camera and
    /// keeps it; with none, or two or more, returns the position kept last.
    static engine::Vector2 getPositionVector2(engine::World& world);
    /// The screen position of touch 0 with z = 0, unconverted; (0, 0, 0) without a touch.
    static engine::Vector3 touchPosition(engine::World& world);
    /// True when exactly one touch is down.
    static bool isTouched(engine::World& world);
    /// True when exactly one touch is down, it has just begun, and the collider that 2D physics
    /// finds at the mouse pointer's world point is `collider`. Kept in `status`.
    static bool isClicked_2D(const engine::Collider2D& collider);
    /// As isClicked_2D, with the point query limited to `layers`.
    static bool isClicked_2Dlayer(const engine::Collider2D& collider, engine::LayerMask layers);
    /// The phase of touch number `touchedIndex`, kept in `touchPhase`; an index without a
    /// touch is logged as an error and the kept phase returned.
    static engine::TouchPhase getTouched_Phase2D(engine::World& world, int touchedIndex);
    /// The first collider on `layerToDetect` in the box of `pCollider2D`'s bounding extents
    /// around its object's position (possibly `pCollider2D` itself), or nullptr.
    static engine::Collider2D* getCollider2DFromOverlapArea(const engine::Collider2D& pCollider2D,
                                                            engine::LayerMask layerToDetect);
};

}  // namespace bimbop
