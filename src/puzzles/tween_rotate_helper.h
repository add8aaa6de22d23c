#pragma once

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/math/vector.h"
#include "puzzles/tween_helper_fields.h"

namespace bimbop {

enum class RotateVariant { RotateTo = 0, RotateFrom = 1 };

/// Rotates its object with a table-driven tween before its first frame, to `EndingRotation`
/// or from it (Euler angles in degrees), once per component lifetime.
class TweenRotateHelper : public engine::Component, public TweenHelperFields<RotateVariant> {
    ENGINE_COMPONENT("TweenRotateHelper")
  public:
    using ToTransform = RotateVariant;

    /// The target (or start) angles in degrees.
    engine::Vector3 EndingRotation{};

  protected:
    void Start() override;

  private:
    void PlayTween();
};

}  // namespace bimbop
