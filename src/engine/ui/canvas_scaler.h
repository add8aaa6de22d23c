#pragma once

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/math/vector.h"

namespace engine {

/// Screen pixels per reference pixel: 2 ^ lerp(log2(screen.x / reference.x),
/// log2(screen.y / reference.y), matchWeight). Weight 0 matches the width, 1 the height;
/// sizes must be positive.
float CanvasScaleFactor(Vector2 screen, Vector2 reference, float matchWeight);

/// Scales the UI of the canvas on the same object from a reference resolution, matching
/// the screen's width, its height or a blend of the two.
class CanvasScaler : public Component {
    ENGINE_COMPONENT("CanvasScaler")
  public:
    Vector2 ReferenceResolution() const { return referenceResolution_; }
    /// Both sides must be positive.
    void SetReferenceResolution(Vector2 resolution);
    /// 0 matches the width, 1 the height.
    float MatchWidthOrHeight() const { return matchWidthOrHeight_; }
    /// Clamps to 0..1 and re-lays the canvas on the same object.
    void SetMatchWidthOrHeight(float weight);
    /// Screen pixels per reference pixel on the current screen.
    float ScaleFactor() const;

  private:
    void RefreshCanvas();

    Vector2 referenceResolution_{1080, 1920};
    float matchWidthOrHeight_ = 0;
};

}  // namespace engine
