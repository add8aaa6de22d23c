#pragma once

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/math/vector.h"
#include "bimbop/engine/tween/tween.h"
#include "puzzles/tween_helper_fields.h"

namespace bimbop {

enum class ScaleVariant { ScaleTo = 0, ScaleFrom = 1 };

/// Scales its object with a table-driven tween each time it is enabled, to `EndPoint` or from
/// it (x and y only), and puts the scale it had back each time it is disabled.
class TweenScaleHelper : public engine::Component, public TweenHelperFields<ScaleVariant> {
    ENGINE_COMPONENT("TweenScaleHelper")
  public:
    using ToTransform = ScaleVariant;

    /// The target (or start) scale; z is not used.
    engine::Vector3 EndPoint{};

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
