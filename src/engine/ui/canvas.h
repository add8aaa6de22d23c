#pragma once

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/input/camera.h"
#include "bimbop/engine/math/vector.h"

namespace engine {

/// The root of a screen-space UI. Its children are laid out in reference pixels around
/// the canvas centre, which sits at the camera's centre. One reference pixel is
/// ScaleFactor() screen pixels (the CanvasScaler on the same object, else 1), and one
/// screen pixel is the camera's WorldUnitsPerPixel(), so the canvas object's scale is
/// WorldUnitsPerPixel() * ScaleFactor() world units per reference pixel: on a 1080 x 1920
/// screen matching the 1080 x 1920 reference, 10 / 1920. The full canvas then covers the
/// camera's view exactly. A canvas inside another canvas is laid out as part of it.
class Canvas : public Component {
    ENGINE_COMPONENT("Canvas")
  public:
    /// Screen pixels per reference pixel.
    float ScaleFactor() const;
    /// The screen's extent in reference pixels.
    Vector2 ReferenceSize() const;
    /// Places and scales the canvas object for `camera` and the current screen. The UI event
    /// system calls it every frame; call it after changing the screen or camera between frames.
    void Refresh(const Camera& camera);
    /// Refresh with the world's main camera (the input system's, else a default camera).
    void Refresh();

  protected:
    void Awake() override { Refresh(); }
};

/// The camera of the world's input system, or a default camera when it has none.
const Camera& MainCameraOf(const World& world);

}  // namespace engine
