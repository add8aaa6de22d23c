#include "puzzles/badge_place.h"

#include <algorithm>
#include <array>
#include <limits>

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

float OverlapArea(const BadgeArea& a, const BadgeArea& b) {
    const float width = std::min(a.high.x, b.high.x) - std::max(a.low.x, b.low.x);
    const float height = std::min(a.high.y, b.high.y) - std::max(a.low.y, b.low.y);
    return width > 0 && height > 0 ? width * height : 0;
}

constexpr float kSliver = 1e-3f;

}  // namespace

bool BadgeArea::Contains(const BadgeArea& other) const {
    return other.low.x >= low.x && other.low.y >= low.y && other.high.x <= high.x &&
           other.high.y <= high.y;
}

Vector2 BadgeCentre(const BadgeArea& answered, Vector2 badge,
                    const std::vector<BadgeArea>& obstacles, const BadgeArea& screen,
                    bool besidePicture) {
    // How much of the badge at `centre` lies on obstacles; off the screen, more than any.
    auto covered = [&](Vector2 centre) {
        const BadgeArea area = Around(centre, badge);
        if (!screen.Contains(area)) {
            return std::numeric_limits<float>::infinity();
        }
        float total = 0;
        for (const BadgeArea& obstacle : obstacles) {
            total += OverlapArea(obstacle, area);
        }
        return total;
    };
    std::vector<Vector2> places;
    // Diagonally out of the box's corners, touching them.
    auto outside = [&](const BadgeArea& box) {
        for (const Vector2 side : kCorners) {
            const Vector2 corner = Corner(box, side);
            places.push_back({corner.x + side.x * badge.x / 2, corner.y + side.y * badge.y / 2});
        }
    };
    if (besidePicture) {
        outside(answered);
    } else {
        for (const Vector2 side : kCorners) {
            places.push_back(Corner(answered, side));
        }
    }
    // What the level draws around the answered picture's centre, smallest first.
    const Vector2 middle{(answered.low.x + answered.high.x) / 2,
                         (answered.low.y + answered.high.y) / 2};
    std::vector<const BadgeArea*> holders;
    for (const BadgeArea& obstacle : obstacles) {
        if (obstacle.Contains(BadgeArea{middle, middle})) {
            holders.push_back(&obstacle);
        }
    }
    std::stable_sort(holders.begin(), holders.end(),
                     [](const BadgeArea* a, const BadgeArea* b) { return Area(*a) < Area(*b); });
    for (const BadgeArea* holder : holders) {
        outside(*holder);
        // Then straight out of each side, level with the answer (a corner may be off the
        // screen or on the question).
        places.push_back({middle.x, holder->low.y - badge.y / 2});
        places.push_back({middle.x, holder->high.y + badge.y / 2});
        places.push_back({holder->high.x + badge.x / 2, middle.y});
        places.push_back({holder->low.x - badge.x / 2, middle.y});
    }
    Vector2 best = places.front();
    float least = std::numeric_limits<float>::infinity();
    for (const Vector2 place : places) {
        // A sliver (rounding, boxes that touch) does not count.
        const float cover = covered(place);
        if (cover <= kSliver * Area(Around(place, badge))) {
            return place;
        }
        if (cover < least) {
            least = cover;
            best = place;
        }
    }
    return best;
}

}  // namespace bimbop
