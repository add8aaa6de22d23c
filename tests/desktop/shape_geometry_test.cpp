/*
 * Checks two ways of turning a shape and its fill into something drawable: an outline of vertices,
 * and antialiased coverage on a pixel grid. One table of cases, each with the expected area and
 * the box around the kept part, drives both parameterised tests, so the two have to agree on each
 * shape. Coordinates are centred on the shape with y pointing up. Plain tests after the table
 * cover empty results, vertex counts and the outset of a loop.
 */
#include "app/desktop/shape_geometry.h"

#include "app/desktop/shape_coverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app::desktop {
namespace {

using engine::FillMethod;
using engine::ImageShape;
using engine::Vector2;

constexpr float kPi = std::numbers::pi_v<float>;

// SignedDoubleArea gives twice the area with a sign that depends on the loop's direction, hence
// the absolute value and the half.
float Area(const std::vector<Vector2>& loop) {
    return std::abs(SignedDoubleArea(loop)) * 0.5f;
}

// One row of the shared table. `area` and the box describe only what is left after the fill, so a
// half-filled circle has half the circle's area and half its box.
struct OutlineCase {
    const char* name;
    ShapeSpec form;
    float area;
    // Every vertex must lie in this box (the part of the shape that the fill keeps).
    Vector2 low;
    Vector2 high;
};

class VisibleOutlineTest : public testing::TestWithParam<OutlineCase> {};

// The outline's area is what the fill keeps, and it lies on the side the fill starts from:
// horizontal from the left, vertical from the bottom, radial clockwise from the top.
TEST_P(VisibleOutlineTest, CoversTheKeptPartOfTheShape) {
    const OutlineCase& c = GetParam();
    const std::vector<Vector2> outline = VisibleOutline(c.form, 1.0f);
    ASSERT_GE(outline.size(), 3u);
    // A curve is a polygon here and lies slightly off the true area; half a percent of the full
    // circle's 31416 allows about 157.
    EXPECT_NEAR(Area(outline), c.area, c.area * 0.005f);
    for (const Vector2 p : outline) {
        EXPECT_GE(p.x, c.low.x - 1e-3f);
        EXPECT_GE(p.y, c.low.y - 1e-3f);
        EXPECT_LE(p.x, c.high.x + 1e-3f);
        EXPECT_LE(p.y, c.high.y + 1e-3f);
    }
}

// The antialiased coverage on a pixel grid keeps the same part: its sum is the area and no
// pixel beyond the kept box (and its one pixel of blended edge) is drawn on.
TEST_P(VisibleOutlineTest, CoverageOnAPixelGridKeepsTheSamePart) {
    const OutlineCase& c = GetParam();
    // Six extra pixels leave a margin of three on each side, room for the blended edge and for
    // pixels that must stay empty.
    const int width = static_cast<int>(c.form.size.x) + 6;
    const int height = static_cast<int>(c.form.size.y) + 6;
    const std::vector<std::uint8_t> coverage = ShapeCoverage(c.form, width, height);
    ASSERT_EQ(coverage.size(), static_cast<std::size_t>(width * height));
    double covered = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const std::uint8_t value = coverage[static_cast<std::size_t>(row * width + column)];
            covered += value / 255.0;
            // The pixel's centre in shape coordinates; rows run down while y runs up. On the 206 x
            // 106 grid of a 200 x 100 shape, pixel (0, 0) is (-102.5, 52.5), more than one pixel
            // outside the box.
            const Vector2 p{static_cast<float>(column) + 0.5f - static_cast<float>(width) / 2,
                            static_cast<float>(height) / 2 - (static_cast<float>(row) + 0.5f)};
            if (p.x < c.low.x - 1 || p.y < c.low.y - 1 || p.x > c.high.x + 1 ||
                p.y > c.high.y + 1) {
                ASSERT_EQ(value, 0) << "pixel " << column << ", " << row;
            }
        }
    }
    EXPECT_NEAR(covered, c.area, c.area * 0.005f);
}

// The areas are plain geometry. Four rounded corners of radius 20 take (4 - pi) x 400, about 343,
// from 20000; a radius of 80 is held to half the short side, 50, which leaves a 100 x 100 middle
// and a circle of radius 50. The case names become part of the test names, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Shapes, VisibleOutlineTest,
    testing::Values(
        OutlineCase{
            "Rectangle", {ImageShape::Rectangle, {200, 100}}, 20000, {-100, -50}, {100, 50}},
        OutlineCase{
            "Circle", {ImageShape::Circle, {200, 200}}, kPi * 100 * 100, {-100, -100}, {100, 100}},
        OutlineCase{
            "Ellipse", {ImageShape::Circle, {200, 100}}, kPi * 100 * 50, {-100, -50}, {100, 50}},
        OutlineCase{"Rounded",
                    {ImageShape::RoundedRectangle, {200, 100}, 20},
                    20000 - (4 - kPi) * 400,
                    {-100, -50},
                    {100, 50}},
        OutlineCase{"RadiusBeyondHalfTheSideIsAPill",
                    {ImageShape::RoundedRectangle, {200, 100}, 80},
                    100 * 100 + kPi * 50 * 50,
                    {-100, -50},
                    {100, 50}},
        OutlineCase{"HorizontalQuarter",
                    {ImageShape::Rectangle, {200, 100}, 0, FillMethod::Horizontal, 0.25f},
                    5000,
                    {-100, -50},
                    {-50, 50}},
        OutlineCase{"VerticalHalfCircle",
                    {ImageShape::Circle, {200, 200}, 0, FillMethod::Vertical, 0.5f},
                    kPi * 100 * 100 / 2,
                    {-100, -100},
                    {100, 0}},
        OutlineCase{"RadialQuarterIsTopRight",
                    {ImageShape::Rectangle, {200, 100}, 0, FillMethod::Radial, 0.25f},
                    5000,
                    {0, 0},
                    {100, 50}},
        OutlineCase{"RadialHalfIsRightSide",
                    {ImageShape::Circle, {200, 200}, 0, FillMethod::Radial, 0.5f},
                    kPi * 100 * 100 / 2,
                    {0, -100},
                    {100, 100}},
        OutlineCase{"RadialThreeQuartersLeavesTopLeft",
                    {ImageShape::Rectangle, {200, 200}, 0, FillMethod::Radial, 0.75f},
                    30000,
                    {-100, -100},
                    {100, 100}},
        OutlineCase{"FillWithoutMethodIsWhole",
                    {ImageShape::Rectangle, {100, 100}, 0, FillMethod::None, 0.3f},
                    10000,
                    {-50, -50},
                    {50, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

// The box of this case in the table is the whole square, so it cannot tell which quarter is
// missing. No vertex may lie left of and above the centre; the tolerance admits those on the two
// cut lines.
TEST(VisibleOutlineTest, RadialThreeQuartersKeepsTheTopLeftQuarterEmpty) {
    const std::vector<Vector2> outline =
        VisibleOutline({ImageShape::Rectangle, {200, 200}, 0, FillMethod::Radial, 0.75f}, 1.0f);
    EXPECT_FALSE(std::any_of(outline.begin(), outline.end(),
                             [](Vector2 p) { return p.x < -1e-3f && p.y > 1e-3f; }));
}

TEST(VisibleOutlineTest, NothingIsVisibleWithoutFillOrSize) {
    EXPECT_TRUE(
        VisibleOutline({ImageShape::Circle, {100, 100}, 0, FillMethod::Radial, 0}, 1).empty());
    EXPECT_TRUE(VisibleOutline({ImageShape::Rectangle, {0, 100}}, 1).empty());
}

TEST(VisibleOutlineTest, CurvesGetMoreVerticesWhenDrawnLarger) {
    const ShapeSpec circle{ImageShape::Circle, {100, 100}};
    EXPECT_GT(VisibleOutline(circle, 8.0f).size(), VisibleOutline(circle, 1.0f).size());
}

// The 10 x 10 square grows by 1 on each side to 12 x 12 = 144; moving the edges inwards would give
// 64. Reversing the vertices must not change that.
TEST(OutsetLoopTest, PushesEveryEdgeOutwardsWhicheverWayTheLoopRuns) {
    std::vector<Vector2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_NEAR(Area(OutsetLoop(square, 1)), 144, 1e-3f);
    std::reverse(square.begin(), square.end());
    EXPECT_NEAR(Area(OutsetLoop(square, 1)), 144, 1e-3f);
}

}  // namespace
}  // namespace app::desktop
