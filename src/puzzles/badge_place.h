#pragma once

#include <vector>

#include "bimbop/engine/math/vector.h"

namespace bimbop {

/// An axis-aligned box in world units.
struct BadgeArea {
    engine::Vector2 low;
    engine::Vector2 high;

    bool Overlaps(const BadgeArea& other) const;
    bool Contains(const BadgeArea& other) const;
};

/// Where a tick's or cross's badge of `badge` size is centred: on a corner of the answered
/// picture (upper right, upper left, lower right, lower left), else just outside a corner of
/// the smallest `obstacles` box larger than the answered picture around its centre (the door
/// around its key), the first such place whose badge stays on `screen` and clear of every obstacle
/// (what else the level draws, the answer's own text). The upper right corner of the answered
/// picture when none is clear.
engine::Vector2 BadgeCentre(const BadgeArea& answered, engine::Vector2 badge,
                            const std::vector<BadgeArea>& obstacles, const BadgeArea& screen);

}  // namespace bimbop
