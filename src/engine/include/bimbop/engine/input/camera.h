#pragma once

#include "bimbop/engine/math/vector.h"

namespace engine {

/// The orthographic main camera. It looks along +z from its position and shows
/// 2 * OrthographicSize() world units of height over the full screen height; the width
/// follows the screen's aspect. Screen points are in pixels with the origin at the
/// bottom-left corner and y up; a screen point's z is the depth in front of the camera.
/// The screen size is read from the device facts at each conversion, so a resized window
/// takes effect at once.
class Camera {
  public:
    /// Centred on the origin, 10 world units tall, 10 units in front of the scene (z = -10).
    Camera() = default;

    /// World position of the camera; the screen centre shows its x and y.
    Vector3 Position() const { return position_; }
    /// Moves the camera; later conversions use the new position.
    void SetPosition(Vector3 position) { position_ = position; }
    /// Half the visible height in world units; must be positive.
    float OrthographicSize() const { return orthographicSize_; }
    /// Sets half the visible height in world units; not checked, so pass a positive value.
    void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }

    /// World units per screen pixel, the same along both axes.
    float WorldUnitsPerPixel() const;
    /// Maps a screen pixel to the world; the result's z is the camera's z plus `screen.z`.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// Maps a world point to screen pixels; the result's z is its depth in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// ScreenToWorldPoint() in the plane, for touches.
    Vector2 ScreenToWorld(Vector2 screen) const {
        return ScreenToWorldPoint(ToVector3(screen)).XY();
    }
    /// WorldToScreenPoint() in the plane.
    Vector2 WorldToScreen(Vector2 world) const { return WorldToScreenPoint(ToVector3(world)).XY(); }

  private:
    Vector3 position_{0, 0, -10};
    float orthographicSize_ = 5;
};

}  // namespace engine
