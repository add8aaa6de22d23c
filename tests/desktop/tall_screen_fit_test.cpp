/*
 * Checks how the fit changes a canvas scaler's width-or-height weight as the window changes shape.
 * Capture remembers the weight a scaler has at that moment; Apply then writes 0 on a tall window
 * and the remembered weight on another. The screen size must therefore be set before the canvas is
 * made and again before each Apply.
 */
#include "app/desktop/tall_screen_fit.h"

#include <gtest/gtest.h>

#include "../engine/input/screen_guard.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "puzzles/canvas_setter.h"

namespace app::desktop {
namespace {

class TallScreenFitTest : public ::testing::Test {
  protected:
    // A canvas whose scene matches the height, made on a screen of `width` x `height`.
    engine::CanvasScaler* MakeCanvas(int width, int height) {
        engine::testing::ScreenGuard::Set(width, height);
        engine::SceneObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
        // The weight is set before CanvasSetter is added, because the setter acts at once: on 500
        // x 1100 it turns the 1 into 0, and setting the weight afterwards would undo that.
        scaler->SetMatchWidthOrHeight(1);
        canvas->AddComponent<bimbop::CanvasSetter>();
        return scaler;
    }

    engine::testing::ScreenGuard screen{540, 960};
    engine::ManualClock clock;
    engine::World world{clock};
    TallScreenFit fit;
};

TEST_F(TallScreenFitTest, ATallWindowMatchesTheWidthAndAnOtherGivesTheSceneWeightBack) {
    engine::CanvasScaler* scaler = MakeCanvas(540, 960);
    fit.Capture(world);
    engine::testing::ScreenGuard::Set(500, 1100);
    fit.Apply();
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 0);
    engine::testing::ScreenGuard::Set(700, 700);
    fit.Apply();
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 1);
}

TEST_F(TallScreenFitTest, AScalerFirstSeenOnATallWindowKeepsMatchingTheWidth) {
    engine::CanvasScaler* scaler = MakeCanvas(500, 1100);
    ASSERT_EQ(scaler->MatchWidthOrHeight(), 0) << "the canvas setter acted at creation";
    // The weight is already 0 here, so 0 is what Apply gives back on the square window; the
    // scene's 1 was gone before Capture.
    fit.Capture(world);
    engine::testing::ScreenGuard::Set(700, 700);
    fit.Apply();
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 0);
}

}  // namespace
}  // namespace app::desktop
