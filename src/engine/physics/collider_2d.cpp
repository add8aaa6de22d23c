/*
 * Holds what the collider types share: a checked layer, world-space bounds, and joining and
 * leaving the physics system. Enabling looks up Physics2D in the world and joins it; disabling and
 * destroying both leave it, and leaving twice does nothing. The derived class supplies its shape
 * through BodyShape, with offset and size scaled but not yet turned or moved.
 */
#include "bimbop/engine/physics/collider_2d.h"

#include <cmath>
#include <numbers>
#include <string>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/physics/layer_mask.h"
#include "bimbop/engine/physics/physics_2d.h"

namespace engine {

namespace {

// Numbers rise from 1 and are not reused, so physics can use them as keys and to settle ties in
// queries.
std::uint64_t NextCreationOrder() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace

Collider2D::Collider2D() : creationOrder_(NextCreationOrder()) {}

void Collider2D::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error(std::string(TypeName()) + " on '" + Object().Path() + "': layer " +
                   std::to_string(layer) + " is outside 0.." + std::to_string(kLayerCount - 1));
        return;
    }
    layer_ = layer;
}

Bounds2D Collider2D::Bounds() const {
    const Transform& transform = GetTransform();
    const ColliderShape shape = BodyShape();
    const double radians = transform.WorldRotationZ() * std::numbers::pi / 180.0;
    const auto cos = static_cast<float>(std::cos(radians));
    const auto sin = static_cast<float>(std::sin(radians));
    // The offset turns with the object: (1, 0) at 90 degrees lands at (0, 1) from its position.
    const Vector2 turned{shape.center.x * cos - shape.center.y * sin,
                         shape.center.x * sin + shape.center.y * cos};
    const Vector2 center = transform.Position().XY() + turned;
    if (shape.kind == ColliderShape::Kind::Circle) {
        return {center, {shape.radius, shape.radius}};
    }
    const Vector2 half = shape.halfSize;
    // The upright box around the turned one: half sizes 2 by 1 at 90 degrees become 1 by 2.
    return {center,
            {std::abs(cos) * half.x + std::abs(sin) * half.y,
             std::abs(sin) * half.x + std::abs(cos) * half.y}};
}

Vector2 Collider2D::ScaledOffset() const {
    const Vector3 scale = GetTransform().LossyScale();
    return {offset_.x * scale.x, offset_.y * scale.y};
}

void Collider2D::OnEnable() {
    if (Physics2D* physics = GetWorld().FindSystem<Physics2D>()) {
        physics->Join(*this);
        return;
    }
    Log::Warning(std::string(TypeName()) + " on '" + Object().Path() +
                 "' was enabled in a world without Physics2D; it takes no part in physics");
}

void Collider2D::OnDisable() {
    LeavePhysics();
}

void Collider2D::OnDestroy() {
    LeavePhysics();
}

void Collider2D::LeavePhysics() {
    if (Physics2D* physics = GetWorld().FindSystem<Physics2D>()) {
        physics->Leave(*this);
    }
}

}  // namespace engine
