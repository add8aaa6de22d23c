#include "puzzles/badge_place.h"

#include <array>

namespace bimbop {

namespace {

using engine::Vector2;

// Upper right first: the documented place; then the other corners.
constexpr std::array<Vector2, 4> kCorners{{{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}};

BadgeArea Around(Vector2 centre, Vector2 size) {
    return {{centre.x - size.x / 2, centre.y - size.y / 2},
            {centre.x + size.x / 2, centre.y + size.y / 2}};
}

Vector2 Corner(const BadgeArea& box, Vector2 side) {
    return {side.x > 0 ? box.high.x : box.low.x, side.y > 0 ? box.high.y : box.low.y};
}

float Area(const BadgeArea& box) {
    return (box.high.x - box.low.x) * (box.high.y - box.low.y);
}

}  // namespace

bool BadgeArea::Overlaps(const BadgeArea& other) const {
    return other.low.x < high.x && low.x < other.high.x && other.low.y < high.y &&
           low.y < other.high.y;
}

bool BadgeArea::Contains(const BadgeArea& other) const {
    return other.low.x >= low.x && other.low.y >= low.y && other.high.x <= high.x &&
           other.high.y <= high.y;
}

Vector2 BadgeCentre(const BadgeArea& answered, Vector2 badge,
                    const std::vector<BadgeArea>& obstacles, const BadgeArea& screen) {
    auto clear = [&](Vector2 centre) {
        const BadgeArea area = Around(centre, badge);
        if (!screen.Contains(area)) {
            return false;
        }
        for (const BadgeArea& obstacle : obstacles) {
            if (obstacle.Overlaps(area)) {
                return false;
            }
        }
        return true;
    };
    for (const Vector2 side : kCorners) {
        if (const Vector2 centre = Corner(answered, side); clear(centre)) {
            return centre;
        }
    }
    // The smallest picture larger than the answered one around its centre.
    const Vector2 middle{(answered.low.x + answered.high.x) / 2,
                         (answered.low.y + answered.high.y) / 2};
    const BadgeArea* holder = nullptr;
    for (const BadgeArea& obstacle : obstacles) {
        if (obstacle.Contains(BadgeArea{middle, middle}) && Area(obstacle) > Area(answered) &&
            (holder == nullptr || Area(obstacle) < Area(*holder))) {
            holder = &obstacle;
        }
    }
    if (holder != nullptr) {
        for (const Vector2 side : kCorners) {
            const Vector2 corner = Corner(*holder, side);
            // Diagonally out of the corner, touching it.
            if (const Vector2 centre{corner.x + side.x * badge.x / 2,
                                     corner.y + side.y * badge.y / 2};
                clear(centre)) {
                return centre;
            }
        }
    }
    return Corner(answered, kCorners[0]);
}

}  // namespace bimbop
