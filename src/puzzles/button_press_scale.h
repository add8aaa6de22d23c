#pragma once

#include "bimbop/engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace bimbop {

/// Answers each click of every button on its object or below it (as found when it wakes)
/// with a small squeeze of the button's scale. The squeeze runs before the button's own calls,
/// so a puzzle's bigger feedback on the same control replaces it instead of being cut short.
class ButtonPressScale : public engine::Component {
    ENGINE_COMPONENT("ButtonPressScale")
  public:
    /// How much smaller the button gets at the squeeze's deepest, as a share of its scale.
    float squeeze = 0.08f;
    /// Seconds of game time from the press until the button is back at its scale.
    float seconds = 0.2f;

    /// Squeezes `button`'s scale; an empty object is logged as an error.
    void Press(engine::SceneObject* button);

  protected:
    void Awake() override;
};

}  // namespace bimbop
