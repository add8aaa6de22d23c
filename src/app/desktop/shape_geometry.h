#pragma once

#include <vector>

#include "bimbop/engine/math/vector.h"
#include "engine/ui/image.h"

namespace app::desktop {

/// What part of an image's rectangle is drawn: its shape, cut by its fill.
struct ShapeSpec {
    engine::ImageShape shape = engine::ImageShape::Rectangle;
    /// Width and height in the object's own units, centred on its origin.
    engine::Vector2 size{100, 100};
    /// For rounded rectangles; clamped to half the shorter side.
    float cornerRadius = 0;
    engine::FillMethod fillMethod = engine::FillMethod::None;
    /// 0..1.
    float fillAmount = 1;
};

/// The outline of the visible part in the object's own units, as a closed loop that a fan
/// from its first vertex covers exactly (a radial cut starts at the centre). Curves get
/// enough vertices that no chord strays more than a tenth of a pixel at `pixelsPerUnit`.
/// Empty when nothing is visible.
std::vector<engine::Vector2> VisibleOutline(const ShapeSpec& form, float pixelsPerUnit);

/// The loop pushed outwards by `width` at every vertex (mitred, capped at twice the width):
/// the outer rim of a soft edge. Same vertex count and order as `loop`.
std::vector<engine::Vector2> OutsetLoop(const std::vector<engine::Vector2>& loop, float width);

/// Twice the signed area of the loop: positive when it runs counter-clockwise with y up.
float SignedDoubleArea(const std::vector<engine::Vector2>& loop);

}  // namespace app::desktop
