#pragma once

#include "bimbop/engine/core/transform.h"
#include "bimbop/engine/input/camera.h"
#include "bimbop/engine/math/vector.h"

namespace app::desktop {

/// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;
    float tx = 0;
    float ty = 0;

    engine::Vector2 Apply(engine::Vector2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    /// This map applied after `inner`.
    Affine2 operator*(const Affine2& inner) const;
    /// How much the map stretches lengths along the local x and y axes.
    engine::Vector2 AxisScales() const;
};

/// The map from the transform's own space into its parent's: scale, then z rotation, then
/// position, as Transform::TransformPoint does it.
Affine2 LocalToParent(const engine::Transform& transform);

/// The map from world units to window pixels for `camera` on a screen of `screen` pixels:
/// origin at the top-left corner, y down.
Affine2 WorldToPixels(const engine::Camera& camera, engine::Vector2 screen);

}  // namespace app::desktop
