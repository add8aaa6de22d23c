/*
 * Converts between screen pixels and world units around the camera's position, which maps to the
 * screen centre. Both directions share one scale, so each undoes the other.
 */
#include "bimbop/engine/input/camera.h"

#include "engine/input/screen.h"

namespace engine {

float Camera::WorldUnitsPerPixel() const {
    // Half the visible height times two, over the pixels: 5 / 1000 high gives 0.01 units per
    // pixel.
    return 2 * orthographicSize_ / static_cast<float>(Screen::Height());
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector2 centre = Screen::Size() * 0.5f;
    const float scale = WorldUnitsPerPixel();
    return {position_.x + (screen.x - centre.x) * scale,
            position_.y + (screen.y - centre.y) * scale, position_.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector2 centre = Screen::Size() * 0.5f;
    const float scale = WorldUnitsPerPixel();
    return {centre.x + (world.x - position_.x) / scale, centre.y + (world.y - position_.y) / scale,
            world.z - position_.z};
}

}  // namespace engine
