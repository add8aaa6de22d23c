/*
 * Turns radius and world scale into a circle shape, which cannot stretch into an ellipse: radius
 * 0.5 at scale (2, -3) gives 1.5.
 */
#include "engine/physics/circle_collider_2d.h"

#include <algorithm>
#include <cmath>

#include "bimbop/engine/core/transform.h"

namespace engine {

ColliderShape CircleCollider2D::BodyShape() const {
    const Vector3 scale = GetTransform().LossyScale();
    const float largest = std::max(std::abs(scale.x), std::abs(scale.y));
    return {.kind = ColliderShape::Kind::Circle,
            .center = ScaledOffset(),
            .halfSize = {},
            .radius = std::abs(radius_) * largest};
}

}  // namespace engine
