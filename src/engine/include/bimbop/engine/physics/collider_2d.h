#pragma once

#include <cstdint>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/math/vector.h"
#include "bimbop/engine/physics/bounds_2d.h"

namespace engine {

/// A collider's shape in the frame of its body: a body sits at the object's world position,
/// turned by its world z rotation; the shape is already scaled by the object's world scale.
struct ColliderShape {
    /// Which fields describe the shape: `halfSize` for a Box, `radius` for a Circle.
    enum class Kind { Box, Circle };
    /// Box or circle.
    Kind kind = Kind::Box;
    /// The shape's centre (the scaled offset).
    Vector2 center;
    /// Half the box's size; unused for circles.
    Vector2 halfSize;
    /// The circle's radius; unused for boxes.
    float radius = 0;

    /// Exact comparison of every field, unused ones included.
    constexpr bool operator==(const ColliderShape&) const = default;
};

/// A 2D shape on a scene object that the physics system (Physics2D) finds in queries and
/// checks for trigger overlaps. It takes part while it is enabled and its object is active in
/// the hierarchy; it follows its transform at each physics phase. A trigger reports the start
/// and end of every overlap with another collider to the components of both objects; two
/// solid colliders never report one. The layer (0..31) selects it in query masks.
class Collider2D : public Component {
  public:
    /// True when the collider reports overlaps instead of being solid.
    bool IsTrigger() const { return isTrigger_; }
    /// Takes effect at the next physics phase.
    void SetTrigger(bool trigger) { isTrigger_ = trigger; }
    /// The layer, 0..31; 0 unless set.
    int Layer() const { return layer_; }
    /// Accepts 0..31; any other value is logged as an error naming the object and ignored.
    void SetLayer(int layer);
    /// Where the shape sits relative to the object's position, before the object's scale.
    Vector2 Offset() const { return offset_; }
    /// Takes effect at the next physics phase.
    void SetOffset(Vector2 offset) { offset_ = offset; }

    /// The world-space box around the collider as its transform places it now.
    Bounds2D Bounds() const;
    /// The shape in its body's frame, as the transform and fields give it now.
    virtual ColliderShape BodyShape() const = 0;
    /// Rank among all colliders made in this process; breaks ties between equal query answers.
    std::uint64_t CreationOrder() const { return creationOrder_; }

  protected:
    Collider2D();
    /// The centre in the body's frame, from the offset and the world scale.
    Vector2 ScaledOffset() const;

    /// Joins the world's Physics2D; logs a warning when the world has none.
    void OnEnable() override;
    /// Leaves the world's Physics2D, which ends the collider's overlaps.
    void OnDisable() override;
    /// Leaves the world's Physics2D.
    void OnDestroy() override;

  private:
    void LeavePhysics();

    std::uint64_t creationOrder_;
    Vector2 offset_;
    int layer_ = 0;
    bool isTrigger_ = false;
};

}  // namespace engine
