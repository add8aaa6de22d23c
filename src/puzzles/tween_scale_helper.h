#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace bimbop {

/// Scales its object with a table-driven tween each time it is enabled, to `EndPoint` or from
/// it (x and y only), and puts the scale it had back each time it is disabled.
class TweenScaleHelper : public engine::Component {
    ENGINE_COMPONENT("TweenScaleHelper")
  public:
    /// Which variant PlayTween starts; a value other than ScaleFrom plays ScaleTo.
    enum class ToTransform { ScaleTo = 0, ScaleFrom = 1 };

    engine::Ease EaseType = engine::Ease::Linear;
    engine::LoopType loopType = engine::LoopType::None;
    ToTransform toTransform = ToTransform::ScaleTo;
    /// The target (or start) scale; z is not used.
    engine::Vector3 EndPoint{};
    /// Seconds the tween takes.
    float time = 1;
    /// Seconds before the tween starts.
    float delay = 0;

    /// Starts the scale tween on this object with the table built from the fields.
    void PlayTween();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    /// The local scale when the component was last enabled.
    engine::Vector3 pos{};
    engine::Tween tween_;
};

}  // namespace bimbop
