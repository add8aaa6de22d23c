#pragma once

#include "bimbop/engine/physics/collider_2d.h"

namespace engine {

/// A circle collider; its radius is scaled by the larger of the object's world x and y scales.
class CircleCollider2D : public Collider2D {
    ENGINE_COMPONENT("CircleCollider2D")
  public:
    float Radius() const { return radius_; }
    /// Takes effect at the next physics phase; a negative radius counts as its magnitude.
    void SetRadius(float radius) { radius_ = radius; }
    ColliderShape BodyShape() const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
