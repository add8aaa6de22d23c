/*
 * Records the canvas scalers that sit beside a canvas setter, then sets their match weight by the
 * shape of the screen. Apply works only on what the last Capture found.
 */
#include "app/desktop/tall_screen_fit.h"

#include "bimbop/engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "puzzles/canvas_setter.h"

namespace app::desktop {

namespace {

bool ScreenIsTall() {
    return bimbop::IsTallScreen(engine::Screen::Width(), engine::Screen::Height());
}

}  // namespace

void TallScreenFit::Capture(const engine::World& world) {
    scalers_.clear();
    const bool tall = ScreenIsTall();
    world.ForEachObject([&](engine::SceneObject& object) {
        auto* scaler = object.GetComponent<engine::CanvasScaler>();
        if (scaler == nullptr || object.GetComponent<bimbop::CanvasSetter>() == nullptr) {
            return;
        }
        // Left empty on a tall screen, where the weight read may no longer be the scene's.
        std::optional<float> sceneWeight;
        if (!tall) {
            sceneWeight = scaler->MatchWidthOrHeight();
        }
        scalers_.emplace_back(engine::MakeHandle(scaler), sceneWeight);
    });
}

void TallScreenFit::Apply() const {
    const bool tall = ScreenIsTall();
    for (const auto& [handle, sceneWeight] : scalers_) {
        engine::CanvasScaler* scaler = handle.Get();
        // The scaler may have gone since Capture.
        if (scaler == nullptr) {
            continue;
        }
        if (tall) {
            scaler->SetMatchWidthOrHeight(0);
        } else if (sceneWeight) {
            // A scaler captured at 0.5 goes to 0 on a tall screen and returns to 0.5 here.
            scaler->SetMatchWidthOrHeight(*sceneWeight);
        }
    }
}

}  // namespace app::desktop
