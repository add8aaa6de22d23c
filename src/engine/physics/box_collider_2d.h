#pragma once

#include "bimbop/engine/physics/collider_2d.h"

namespace engine {

/// A rectangle collider, `size` wide and high before the object's world scale.
class BoxCollider2D : public Collider2D {
    ENGINE_COMPONENT("BoxCollider2D")
  public:
    Vector2 Size() const { return size_; }
    /// Takes effect at the next physics phase; negative sizes count as their magnitude.
    void SetSize(Vector2 size) { size_ = size; }
    ColliderShape BodyShape() const override;

  private:
    Vector2 size_{1, 1};
};

}  // namespace engine
