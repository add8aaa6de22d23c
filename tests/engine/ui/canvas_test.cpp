/*
 * Checks the canvas scaling first as a bare formula and then through a live canvas and camera. The
 * parameterised part feeds CanvasScaleFactor a screen size and weight against a 1080 x 1920
 * reference; CanvasTest maps reference pixels through the canvas transform and the main camera to
 * screen pixels.
 */
#include <gtest/gtest.h>

#include "../core/world_fixture.h"
#include "../input/screen_guard.h"
#include "bimbop/engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "support/param_names.h"

namespace engine::testing {
namespace {

struct ScaleCase {
    int width;
    int height;
    // 0 follows the width ratio alone, 1 the height ratio alone, and values between blend the two.
    float weight;
    float expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScaleCase.
void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << " weight " << c.weight;
}

class CanvasScaleFactorTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScaleFactorTest, BlendsWidthAndHeightRatiosGeometrically) {
    const ScaleCase c = GetParam();
    const Vector2 screen{static_cast<float>(c.width), static_cast<float>(c.height)};
    EXPECT_NEAR(CanvasScaleFactor(screen, {1080, 1920}, c.weight), c.expected, 1e-5);
}

// 720 x 1520 at 0.5: sqrt((720 / 1080) * (1520 / 1920)) = sqrt(0.52778) = 0.72648.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScaleFactorTest,
    ::testing::Values(ScaleCase{1080, 1920, 0, 1}, ScaleCase{1080, 1920, 0.5f, 1},
                      ScaleCase{1080, 1920, 1, 1}, ScaleCase{1080, 2160, 0, 1},
                      ScaleCase{1080, 2160, 0.5f, 1.0606602f}, ScaleCase{1080, 2160, 1, 1.125f},
                      ScaleCase{720, 1520, 0, 0.6666667f}, ScaleCase{720, 1520, 0.5f, 0.7264832f},
                      ScaleCase{720, 1520, 1, 0.7916667f}),
    testing_support::PrintedName());

class CanvasTest : public WorldTest {
  protected:
    CanvasTest() { world.AddSystem(&input); }
    // The input system is a member of this class and dies before the world in the base class, so
    // it must be taken out of the world first.
    ~CanvasTest() override { world.RemoveSystem(&input); }

    // Where a point given in reference pixels on the canvas lands on the screen.
    Vector2 OnScreen(const Canvas& canvas, Vector2 reference) const {
        const Vector3 world = canvas.GetTransform().TransformPoint(ToVector3(reference));
        return input.MainCamera().WorldToScreen(world.XY());
    }

    // Declared ahead of the input system so that the screen size is set before that system is
    // constructed and restored only after it is gone.
    ScreenGuard screen{720, 1520};
    InputSystem input;
};

TEST_F(CanvasTest, ReferencePixelsReachTheScreenThroughTheScaleFactor) {
    SceneObject* object = world.CreateObject("Canvas");
    auto* scaler = object->AddComponent<CanvasScaler>();
    scaler->SetMatchWidthOrHeight(1);
    auto* canvas = object->AddComponent<Canvas>();

    // Matching the height, the reference height spans the screen exactly.
    EXPECT_NEAR(OnScreen(*canvas, {0, 960}).y, 1520, 1e-2);
    EXPECT_NEAR(OnScreen(*canvas, {0, -960}).y, 0, 1e-2);
    // The screen centre is x = 360 and the scale 1520 / 1920 = 0.7917, so 100 reference pixels
    // land at about 439.2.
    EXPECT_NEAR(OnScreen(*canvas, {100, 0}).x, 360 + 100 * 1520.0f / 1920, 1e-2);
    EXPECT_NEAR(canvas->ReferenceSize().y, 1920, 1e-2);

    // Switching to width matching re-lays the canvas at once.
    scaler->SetMatchWidthOrHeight(0);
    EXPECT_NEAR(OnScreen(*canvas, {540, 0}).x, 720, 1e-2);
    EXPECT_NEAR(OnScreen(*canvas, {-540, 0}).x, 0, 1e-2);
    EXPECT_NEAR(canvas->ReferenceSize().x, 1080, 1e-2);
}

TEST_F(CanvasTest, WithoutAScalerOneReferencePixelIsOneScreenPixelAndTheCanvasFollowsTheCamera) {
    auto* canvas = world.CreateObject("Canvas")->AddComponent<Canvas>();
    // Screen y grows upwards from the bottom: the centre of 720 x 1520 is (360, 760), so (100,
    // -50) lands at (460, 710).
    EXPECT_NEAR(OnScreen(*canvas, {100, -50}).x, 460, 1e-2);
    EXPECT_NEAR(OnScreen(*canvas, {100, -50}).y, 710, 1e-2);

    input.MainCamera().SetPosition({2, 1, -10});
    ScreenGuard::Set(1080, 1920);
    // Refresh makes the canvas pick up the moved camera and the new size. The same point is then
    // offset from the new centre (540, 960), which gives (640, 910); the camera's own shift must
    // not show.
    canvas->Refresh();
    EXPECT_NEAR(OnScreen(*canvas, {100, -50}).x, 640, 1e-2);
    EXPECT_NEAR(OnScreen(*canvas, {100, -50}).y, 910, 1e-2);
}

}  // namespace
}  // namespace engine::testing
