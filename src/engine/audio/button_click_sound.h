#pragma once

#include <string>

#include "bimbop/engine/core/component.h"

namespace engine {

/// Plays `cue` at each click of every button on its object or below it, active or not, as
/// found when it wakes; buttons added later stay silent. A button that is not interactable
/// makes no sound. The sound follows the click's own calls, so a control that unmutes is
/// heard. Once this component is destroyed the clicks are silent.
class ButtonClickSound : public Component {
    ENGINE_COMPONENT("ButtonClickSound")
  public:
    /// The cue played at a click.
    std::string cue = "press";

  protected:
    void Awake() override;
};

}  // namespace engine
