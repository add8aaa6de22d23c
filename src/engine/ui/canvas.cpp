/*
 * Fits a canvas to the camera's view by giving its object the camera's centre and a scale in world
 * units per reference pixel.
 */
#include "engine/ui/canvas.h"

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas_scaler.h"

namespace engine {

const Camera& MainCameraOf(const World& world) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const Camera defaultCamera;
    const InputSystem* input = world.FindSystem<InputSystem>();
    return input ? input->MainCamera() : defaultCamera;
}

float Canvas::ScaleFactor() const {
    const CanvasScaler* scaler = Object().GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFactor() : 1.0f;
}

Vector2 Canvas::ReferenceSize() const {
    return Screen::Size() / ScaleFactor();
}

void Canvas::Refresh(const Camera& camera) {
    const float unitsPerReferencePixel = camera.WorldUnitsPerPixel() * ScaleFactor();
    Transform& transform = GetTransform();
    const Vector3 centre = camera.Position();
    // Keeps the canvas's own z, so its depth does not follow the camera.
    transform.SetPosition({centre.x, centre.y, transform.Position().z});
    transform.SetLocalScale({unitsPerReferencePixel, unitsPerReferencePixel, 1});
}

void Canvas::Refresh() {
    Refresh(MainCameraOf(GetWorld()));
}

}  // namespace engine
