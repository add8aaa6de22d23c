#include <gtest/gtest.h>

#include "bimbop/engine/input/camera.h"
#include "screen_guard.h"
#include "support/param_names.h"

namespace engine::testing {
namespace {

struct ScreenCase {
    int width;
    int height;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScreenCase.
void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height;
}

class CameraTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CameraTest, ShowsTenUnitsOfHeightCentredOnTheOriginAndRoundTrips) {
    const ScreenCase screen = GetParam();
    ScreenGuard guard(screen.width, screen.height);
    const Camera camera;
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);

    const Vector3 topRight = camera.ScreenToWorldPoint({w, h, 0});
    EXPECT_FLOAT_EQ(topRight.y, 5);
    EXPECT_FLOAT_EQ(topRight.x, 5 * w / h);
    // Screen z 10 lands on world z 0 here, while x and y do not depend on it.
    const Vector3 bottomLeft = camera.ScreenToWorldPoint({0, 0, 10});
    EXPECT_FLOAT_EQ(bottomLeft.x, -5 * w / h);
    EXPECT_FLOAT_EQ(bottomLeft.y, -5);
    EXPECT_FLOAT_EQ(bottomLeft.z, 0);
    EXPECT_EQ(camera.ScreenToWorld({w / 2, h / 2}), (Vector2{0, 0}));

    for (const Vector3 world : {Vector3{1.25f, -3.5f, 0}, Vector3{-2, 4.75f, 2}}) {
        const Vector3 back = camera.ScreenToWorldPoint(camera.WorldToScreenPoint(world));
        EXPECT_NEAR(back.x, world.x, 1e-5);
        EXPECT_NEAR(back.y, world.y, 1e-5);
        EXPECT_NEAR(back.z, world.z, 1e-5);
    }
    const Vector2 pixel{123, 456};
    const Vector2 again = camera.WorldToScreen(camera.ScreenToWorld(pixel));
    EXPECT_NEAR(again.x, pixel.x, 1e-3);
    EXPECT_NEAR(again.y, pixel.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraTest,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{720, 1520},
                                           ScreenCase{1920, 1080}),
                         testing_support::PrintedName());

TEST(CameraMoveTest, AMovedOrZoomedCameraShiftsAndScalesTheView) {
    ScreenGuard guard(1000, 2000);
    Camera camera;
    camera.SetPosition({3, -1, -10});
    camera.SetOrthographicSize(2);
    EXPECT_FLOAT_EQ(camera.WorldUnitsPerPixel(), 4.0f / 2000);
    EXPECT_EQ(camera.ScreenToWorld({500, 1000}), (Vector2{3, -1}));
    // With 4 units over 2000 pixels, this corner is 500 * 0.002 = 1 right of and 1000 * 0.002 = 2
    // above the centre (3, -1).
    EXPECT_EQ(camera.ScreenToWorld({1000, 2000}), (Vector2{4, 1}));
}

}  // namespace
}  // namespace engine::testing
