#pragma once

#include "engine/core/component.h"

namespace bimbop {

/// Fades the image of its object from opaque to clear over `seconds` of game time at every
/// enabling: a curtain that lifts off whatever was drawn under it. Does not hide the object
/// (pair it with DeActiveGame). Needs the world's Tweens system.
class FadeOnEnable : public engine::Component {
    ENGINE_COMPONENT("FadeOnEnable")
  public:
    float seconds = 0.35f;

  protected:
    void OnEnable() override;
};

}  // namespace bimbop
