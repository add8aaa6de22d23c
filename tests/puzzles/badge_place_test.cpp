#include "puzzles/badge_place.h"

#include <gtest/gtest.h>

#include <vector>

namespace bimbop {
namespace {

using engine::Vector2;

struct PlaceCase {
    const char* name;
    std::vector<BadgeArea> obstacles;
    Vector2 expected;
    bool besidePicture = false;
};

class BadgeCentreTest : public testing::TestWithParam<PlaceCase> {};

// An answer of 200 x 100 at the origin and a badge of 60 x 60, on a screen of 1000 x 1000.
TEST_P(BadgeCentreTest, TakesTheFirstCornerClearOfWhatTheLevelDraws) {
    const PlaceCase& c = GetParam();
    const BadgeArea answered{{-100, -50}, {100, 50}};
    const BadgeArea screen{{-500, -500}, {500, 500}};
    const Vector2 centre = BadgeCentre(answered, {60, 60}, c.obstacles, screen, c.besidePicture);
    EXPECT_FLOAT_EQ(centre.x, c.expected.x);
    EXPECT_FLOAT_EQ(centre.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(
    Places, BadgeCentreTest,
    testing::Values(
        PlaceCase{"NothingAroundTakesTheUpperRight", {}, {100, 50}},
        PlaceCase{"ATextAtTheUpperRightTakesTheUpperLeft", {{{110, 40}, {300, 90}}}, {-100, 50}},
        PlaceCase{"BothUpperCornersTakenTakesTheLowerRight",
                  {{{110, 40}, {300, 90}}, {{-300, 40}, {-110, 90}}},
                  {100, -50}},
        // A key in a door: outside the door's upper right corner, touching it.
        PlaceCase{"InsideAPictureGoesOutOfItsCorner", {{{-200, -300}, {200, 300}}}, {230, 330}},
        // A paint blob on the sun's disc inside its rays: outside the rays.
        PlaceCase{"OutOfTheSmallestPictureAroundThatLeavesRoom",
                  {{{-150, -150}, {150, 150}}, {{-200, -200}, {200, 200}}},
                  {230, 230}},
        PlaceCase{"OffTheScreenOnTheRightGoesToTheLeft", {{{-200, -300}, {480, 300}}}, {-230, 330}},
        PlaceCase{"NothingClearFallsBackToTheUpperRight", {{{-500, -500}, {500, 500}}}, {100, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bimbop
