/*
 * Turns size and world scale into a box shape: size 2 by 4 at scale (-3, 1) gives half extents 3
 * and 2.
 */
#include "engine/physics/box_collider_2d.h"

#include <cmath>

#include "bimbop/engine/core/transform.h"

namespace engine {

ColliderShape BoxCollider2D::BodyShape() const {
    const Vector3 scale = GetTransform().LossyScale();
    return {.kind = ColliderShape::Kind::Box,
            .center = ScaledOffset(),
            .halfSize = {std::abs(size_.x * scale.x) * 0.5f, std::abs(size_.y * scale.y) * 0.5f}};
}

}  // namespace engine
