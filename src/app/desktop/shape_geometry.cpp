#include "app/desktop/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app::desktop {

namespace {

using engine::Vector2;

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Segments for a full turn of a curve of `radiusPixels` so that each chord stays within a
// tenth of a pixel of the arc: coarser circles show their corners.
int SegmentsForTurn(float radiusPixels) {
    constexpr float kTolerance = 0.1f;
    if (radiusPixels <= kTolerance) {
        return 8;
    }
    const float step = 2 * std::acos(1 - kTolerance / radiusPixels);
    return std::clamp(static_cast<int>(std::ceil(kTwoPi / step)), 8, 512);
}

// Points on the arc around `centre`, from `from` to `to` radians (counter-clockwise with y up),
// both ends included.
void AppendArc(std::vector<Vector2>& loop, Vector2 centre, Vector2 radii, float from, float to,
               int segments) {
    for (int i = 0; i <= segments; ++i) {
        const float angle =
            from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
        loop.push_back(
            {centre.x + radii.x * std::cos(angle), centre.y + radii.y * std::sin(angle)});
    }
}

std::vector<Vector2> BaseOutline(const ShapeSpec& form, float pixelsPerUnit) {
    const Vector2 half = form.size * 0.5f;
    std::vector<Vector2> loop;
    switch (form.shape) {
        case engine::ImageShape::Circle: {
            const float radiusPixels = std::max(half.x, half.y) * pixelsPerUnit;
            const int segments = SegmentsForTurn(radiusPixels);
            AppendArc(loop, {}, half, 0, kTwoPi, segments);
            loop.pop_back();
            break;
        }
        case engine::ImageShape::RoundedRectangle: {
            const float radius = std::clamp(form.cornerRadius, 0.0f, std::min(half.x, half.y));
            if (radius > 0) {
                const int segments = std::max(2, SegmentsForTurn(radius * pixelsPerUnit) / 4);
                const float quarter = kTwoPi / 4;
                const Vector2 inner = half - Vector2{radius, radius};
                const Vector2 radii{radius, radius};
                AppendArc(loop, {inner.x, inner.y}, radii, 0, quarter, segments);
                AppendArc(loop, {-inner.x, inner.y}, radii, quarter, 2 * quarter, segments);
                AppendArc(loop, {-inner.x, -inner.y}, radii, 2 * quarter, 3 * quarter, segments);
                AppendArc(loop, {inner.x, -inner.y}, radii, 3 * quarter, 4 * quarter, segments);
                break;
            }
            [[fallthrough]];
        }
        case engine::ImageShape::Rectangle:
            // From the top-left corner clockwise: the fan's two triangles then share the
            // diagonal that SDL's software renderer recognises as a rectangle it can fill or
            // copy at once instead of rasterising triangles.
            loop = {{-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}, {-half.x, -half.y}};
            break;
    }
    return loop;
}

// Keeps the part of a convex loop where `inside` is non-negative; `inside` is linear, so an
// edge crossing zero is cut where it does.
template <typename Distance>
std::vector<Vector2> ClipConvex(const std::vector<Vector2>& loop, Distance inside) {
    std::vector<Vector2> clipped;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vector2 p = loop[i];
        const Vector2 q = loop[(i + 1) % loop.size()];
        const float dp = inside(p);
        const float dq = inside(q);
        if (dp >= 0) {
            clipped.push_back(p);
        }
        if ((dp >= 0) != (dq >= 0)) {
            clipped.push_back(p + (q - p) * (dp / (dp - dq)));
        }
    }
    return clipped;
}

// Clockwise angle from straight up, in 0..2 pi.
float ClockwiseFromTop(Vector2 p) {
    const float angle = std::atan2(p.x, p.y);
    return angle < 0 ? angle + kTwoPi : angle;
}

// Where the ray from the origin at clockwise angle `angle` from the top leaves the convex loop
// that contains the origin.
Vector2 RayExit(const std::vector<Vector2>& loop, float angle) {
    const Vector2 direction{std::sin(angle), std::cos(angle)};
    float nearest = 0;
    bool found = false;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vector2 p = loop[i];
        const Vector2 edge = loop[(i + 1) % loop.size()] - p;
        const float denominator = direction.x * edge.y - direction.y * edge.x;
        if (denominator == 0) {
            continue;
        }
        const float along = (p.x * edge.y - p.y * edge.x) / denominator;
        const float on = (p.x * direction.y - p.y * direction.x) / denominator;
        if (along > 0 && on >= -1e-5f && on <= 1 + 1e-5f && (!found || along < nearest)) {
            nearest = along;
            found = true;
        }
    }
    return direction * nearest;
}

std::vector<Vector2> RadialCut(const std::vector<Vector2>& loop, float amount) {
    const float sweep = amount * kTwoPi;
    std::vector<std::pair<float, Vector2>> inside;
    for (const Vector2 p : loop) {
        if (const float angle = ClockwiseFromTop(p); angle > 0 && angle < sweep) {
            inside.emplace_back(angle, p);
        }
    }
    std::sort(inside.begin(), inside.end(),
              [](const auto& left, const auto& right) { return left.first < right.first; });
    std::vector<Vector2> cut{{0, 0}, RayExit(loop, 0)};
    for (const auto& [angle, point] : inside) {
        cut.push_back(point);
    }
    cut.push_back(RayExit(loop, sweep));
    return cut;
}

}  // namespace

std::vector<Vector2> VisibleOutline(const ShapeSpec& form, float pixelsPerUnit) {
    if (form.size.x <= 0 || form.size.y <= 0 || form.fillAmount <= 0) {
        return {};
    }
    std::vector<Vector2> loop = BaseOutline(form, pixelsPerUnit);
    if (form.fillAmount >= 1) {
        return loop;
    }
    const Vector2 half = form.size * 0.5f;
    switch (form.fillMethod) {
        case engine::FillMethod::None:
            return loop;
        case engine::FillMethod::Horizontal: {
            const float edge = -half.x + form.size.x * form.fillAmount;
            return ClipConvex(loop, [edge](Vector2 p) { return edge - p.x; });
        }
        case engine::FillMethod::Vertical: {
            const float edge = -half.y + form.size.y * form.fillAmount;
            return ClipConvex(loop, [edge](Vector2 p) { return edge - p.y; });
        }
        case engine::FillMethod::Radial:
            return RadialCut(loop, form.fillAmount);
    }
    return loop;
}

float SignedDoubleArea(const std::vector<Vector2>& loop) {
    float area = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vector2 p = loop[i];
        const Vector2 q = loop[(i + 1) % loop.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return area;
}

std::vector<Vector2> OutsetLoop(const std::vector<Vector2>& loop, float width) {
    const std::size_t count = loop.size();
    const float outward = SignedDoubleArea(loop) >= 0 ? 1.0f : -1.0f;
    auto edgeNormal = [&](std::size_t from) {
        const Vector2 edge = loop[(from + 1) % count] - loop[from];
        const float length = edge.Length();
        return length == 0 ? Vector2{} : Vector2{edge.y, -edge.x} * (outward / length);
    };
    std::vector<Vector2> outer;
    outer.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Vector2 before = edgeNormal((i + count - 1) % count);
        const Vector2 after = edgeNormal(i);
        Vector2 bisector = before + after;
        const float length = bisector.Length();
        if (length < 1e-6f) {
            outer.push_back(loop[i] + after * width);
            continue;
        }
        bisector = bisector / length;
        // The miter reaches `width` from both edges; sharp corners are capped.
        const float cosine = bisector.x * after.x + bisector.y * after.y;
        const float reach = std::min(width / std::max(cosine, 1e-3f), 2 * width);
        outer.push_back(loop[i] + bisector * reach);
    }
    return outer;
}

}  // namespace app::desktop
