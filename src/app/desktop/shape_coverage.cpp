#include "app/desktop/shape_coverage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app::desktop {

namespace {

using engine::Vector2;

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

float Length(Vector2 p) {
    return std::hypot(p.x, p.y);
}

// Signed distance from `p` (y up, from the centre) to the shape's outline: negative inside.
float BaseDistance(const ShapeSpec& form, Vector2 half, Vector2 p) {
    const Vector2 away{std::abs(p.x), std::abs(p.y)};
    switch (form.shape) {
        case engine::ImageShape::Circle: {
            if (half.x == half.y) {
                return Length(p) - half.x;
            }
            // An ellipse: its implicit function over its gradient, exact on the outline.
            const float k0 = Length({p.x / half.x, p.y / half.y});
            const float k1 = Length({p.x / (half.x * half.x), p.y / (half.y * half.y)});
            return k1 == 0 ? -std::min(half.x, half.y) : k0 * (k0 - 1) / k1;
        }
        case engine::ImageShape::RoundedRectangle: {
            const float radius = std::clamp(form.cornerRadius, 0.0f, std::min(half.x, half.y));
            const Vector2 q{away.x - half.x + radius, away.y - half.y + radius};
            const float outside = Length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)});
            return outside + std::min(std::max(q.x, q.y), 0.0f) - radius;
        }
        case engine::ImageShape::Rectangle:
            break;
    }
    return std::max(away.x - half.x, away.y - half.y);
}

// Distance from `p` to the half-line from the origin along the unit `direction`.
float RayDistance(Vector2 p, Vector2 direction) {
    const float along = p.x * direction.x + p.y * direction.y;
    return along <= 0 ? Length(p) : std::abs(p.x * direction.y - p.y * direction.x);
}

// Signed distance to the part the fill keeps: left of a horizontal edge, below a vertical
// one, or inside the sector swept clockwise from the top.
float FillDistance(const ShapeSpec& form, Vector2 half, Vector2 p) {
    switch (form.fillMethod) {
        case engine::FillMethod::None:
            break;
        case engine::FillMethod::Horizontal:
            return p.x - (-half.x + 2 * half.x * form.fillAmount);
        case engine::FillMethod::Vertical:
            return p.y - (-half.y + 2 * half.y * form.fillAmount);
        case engine::FillMethod::Radial: {
            const float sweep = form.fillAmount * kTwoPi;
            float angle = std::atan2(p.x, p.y);
            if (angle < 0) {
                angle += kTwoPi;
            }
            const float edge = std::min(RayDistance(p, {0, 1}),
                                        RayDistance(p, {std::sin(sweep), std::cos(sweep)}));
            return angle <= sweep ? -edge : edge;
        }
    }
    return -1e9f;
}

}  // namespace

std::vector<std::uint8_t> ShapeCoverage(const ShapeSpec& form, int width, int height) {
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(std::max(width, 0)) *
                                       static_cast<std::size_t>(std::max(height, 0)));
    if (coverage.empty() || form.size.x <= 0 || form.size.y <= 0 || form.fillAmount <= 0) {
        return coverage;
    }
    const Vector2 half = form.size * 0.5f;
    const bool cut = form.fillMethod != engine::FillMethod::None && form.fillAmount < 1;
    const Vector2 centre{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
    std::size_t index = 0;
    for (int row = 0; row < height; ++row) {
        const float y = centre.y - (static_cast<float>(row) + 0.5f);
        for (int column = 0; column < width; ++column, ++index) {
            const Vector2 p{static_cast<float>(column) + 0.5f - centre.x, y};
            float distance = BaseDistance(form, half, p);
            if (cut) {
                distance = std::max(distance, FillDistance(form, half, p));
            }
            // A pixel whose centre lies on the outline is half covered.
            const float covered = std::clamp(0.5f - distance, 0.0f, 1.0f);
            coverage[index] = static_cast<std::uint8_t>(std::lround(covered * 255.0f));
        }
    }
    return coverage;
}

}  // namespace app::desktop
