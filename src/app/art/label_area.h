#pragma once

#include <filesystem>
#include <optional>

#include "bimbop/engine/math/vector.h"

namespace app {

/// Where a picture holds a label: the part of its box, as fractions of the box from its
/// upper left corner (x right, y down, as an SVG's coordinates run).
struct LabelArea {
    engine::Vector2 low;
    engine::Vector2 high;
};

/// The label area an SVG declares with an undrawn `<rect id="label-area" x y width height>`
/// (fill and stroke "none"), measured against its viewBox; nullopt when the file declares none
/// or cannot be read.
std::optional<LabelArea> ReadLabelArea(const std::filesystem::path& svg);

}  // namespace app
