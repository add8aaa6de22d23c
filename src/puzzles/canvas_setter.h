#pragma once

#include "bimbop/engine/core/component.h"

namespace bimbop {

/// True when a screen of `width` x `height` pixels is tall enough for the UI to match its
/// width: the height-to-width ratio, rounded to two decimals in single precision, is above
/// 1.9 (so 1.90 itself is not, 1.91 is).
bool IsTallScreen(int width, int height);

/// At creation, makes the canvas scaler on its object match the screen's width on tall
/// screens (see IsTallScreen); other screens keep the scene's match weight.
class CanvasSetter : public engine::Component {
    ENGINE_COMPONENT("CanvasSetter")

  protected:
    void Awake() override;
};

}  // namespace bimbop
