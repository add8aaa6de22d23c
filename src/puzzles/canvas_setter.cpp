#include "puzzles/canvas_setter.h"

#include <cmath>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/log/log.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas_scaler.h"

namespace bimbop {

bool IsTallScreen(int width, int height) {
    const float ratio = static_cast<float>(height) / static_cast<float>(width);
    // std::nearbyint rounds half to even in the default rounding mode. The rounded value goes
    // through single precision, where 1.90 lands just below 1.9.
    const auto rounded = static_cast<float>(std::nearbyint(static_cast<double>(ratio) * 100) / 100);
    return static_cast<double>(rounded) > 1.9;
}

void CanvasSetter::Awake() {
    auto* scaler = Object().GetComponent<engine::CanvasScaler>();
    if (scaler == nullptr) {
        engine::Log::Error("CanvasSetter on '" + Object().Path() +
                           "': the object has no CanvasScaler to set");
        return;
    }
    if (IsTallScreen(engine::Screen::Width(), engine::Screen::Height())) {
        scaler->SetMatchWidthOrHeight(0);
    }
}

}  // namespace bimbop
