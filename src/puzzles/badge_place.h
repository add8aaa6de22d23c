#pragma once

#include <vector>

#include "bimbop/engine/math/vector.h"

namespace bimbop {

/// An axis-aligned box in world units.
struct BadgeArea {
    engine::Vector2 low;
    engine::Vector2 high;

    bool Contains(const BadgeArea& other) const;
};

/// Where a tick's or cross's badge of `badge` size is centred: on a corner of the answered
/// picture (upper right, upper left, lower right, lower left), or with `besidePicture` (the
/// answer draws a picture, which the badge must leave in sight) just outside one; else just
/// outside a corner of an `obstacles` box around the answered picture's centre, the smallest
/// first (the door around its key, the orange over the paint blob), or out of one of its sides
/// level with the answer (below the night sky): the first such place whose
/// badge stays on `screen` and clear of every obstacle (what else the level draws, the
/// answer's own text), else the one on the screen that the obstacles cover least.
engine::Vector2 BadgeCentre(const BadgeArea& answered, engine::Vector2 badge,
                            const std::vector<BadgeArea>& obstacles, const BadgeArea& screen,
                            bool besidePicture);

}  // namespace bimbop
