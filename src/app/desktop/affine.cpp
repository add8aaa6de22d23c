/*
 * Builds 2D affine maps and chains them into one. Products read right to left: in `outer * inner`
 * the inner map acts first, so its translation also goes through the outer map's linear part.
 */
#include "app/desktop/affine.h"

#include <cmath>
#include <numbers>

namespace app::desktop {

Affine2 Affine2::operator*(const Affine2& inner) const {
    return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
            a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
}

// These are the lengths of the images of the two local unit vectors, so rotation leaves them alone
// and a mirrored axis still gives a positive scale.
engine::Vector2 Affine2::AxisScales() const {
    return {std::hypot(a, b), std::hypot(c, d)};
}

Affine2 LocalToParent(const engine::Transform& transform) {
    const engine::Vector3 scale = transform.LocalScale();
    const engine::Vector3 position = transform.LocalPosition();
    float cosine = 1;
    float sine = 0;
    // Same precision path as Transform's own rotation, so hit tests and drawing agree.
    if (const float degrees = transform.LocalEulerAngles().z; degrees != 0) {
        const double radians = degrees * std::numbers::pi / 180.0;
        cosine = static_cast<float>(std::cos(radians));
        sine = static_cast<float>(std::sin(radians));
    }
    return {cosine * scale.x, sine * scale.x, -sine * scale.y,
            cosine * scale.y, position.x,     position.y};
}

Affine2 WorldToPixels(const engine::Camera& camera, engine::Vector2 screen) {
    // At 0.01 units per pixel this is 100. With an 800 x 600 screen and the camera at (1, 0), tx
    // is 400 - 100 = 300, so world (1, 0) lands at x = 100 + 300 = 400, the middle.
    const float pixelsPerUnit = 1.0f / camera.WorldUnitsPerPixel();
    const engine::Vector3 centre = camera.Position();
    return {pixelsPerUnit,
            0,
            0,
            -pixelsPerUnit,
            screen.x * 0.5f - centre.x * pixelsPerUnit,
            screen.y * 0.5f + centre.y * pixelsPerUnit};
}

}  // namespace app::desktop
