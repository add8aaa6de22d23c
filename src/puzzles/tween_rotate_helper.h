#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace bimbop {

/// Rotates its object with a table-driven tween before its first frame, to `EndingRotation`
/// or from it (Euler angles in degrees), once per component lifetime.
class TweenRotateHelper : public engine::Component {
    ENGINE_COMPONENT("TweenRotateHelper")
  public:
    /// Which variant the tween starts; a value other than RotateFrom plays RotateTo.
    enum class ToTransform { RotateTo = 0, RotateFrom = 1 };

    engine::Ease EaseType = engine::Ease::Linear;
    engine::LoopType loopType = engine::LoopType::None;
    ToTransform toTransform = ToTransform::RotateTo;
    /// The target (or start) angles in degrees.
    engine::Vector3 EndingRotation{};
    /// Seconds the tween takes.
    float time = 1;
    /// Seconds before the tween starts.
    float delay = 0;

  protected:
    void Start() override;

  private:
    void PlayTween();
};

}  // namespace bimbop
