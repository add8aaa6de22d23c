#pragma once

#include <cstdint>
#include <vector>

#include "app/desktop/shape_geometry.h"

namespace app::desktop {

/// How much of each pixel of a `width` x `height` grid the visible part of `form` covers,
/// 0..255, rows from the top. `form.size` and `form.cornerRadius` are in pixels of the grid,
/// the shape centred on it. Edges are antialiased from their signed distance to each pixel's
/// centre, so a curve is smooth at any size and no polygon's corners show.
std::vector<std::uint8_t> ShapeCoverage(const ShapeSpec& form, int width, int height);

}  // namespace app::desktop
