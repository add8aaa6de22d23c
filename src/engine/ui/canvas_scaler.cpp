/*
 * Works out how many screen pixels a reference pixel takes, and refreshes the canvas on the same
 * object when the resolution or weight is set.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "bimbop/engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"

namespace engine {

float CanvasScaleFactor(Vector2 screen, Vector2 reference, float matchWeight) {
    const double widthLog = std::log2(static_cast<double>(screen.x) / reference.x);
    const double heightLog = std::log2(static_cast<double>(screen.y) / reference.y);
    // Blends in log space: at twice the reference width, equal height and weight 0.5, the logs 1
    // and 0 give 2 to the power 0.5, about 1.41.
    return static_cast<float>(std::exp2(widthLog + (heightLog - widthLog) * matchWeight));
}

void CanvasScaler::SetReferenceResolution(Vector2 resolution) {
    referenceResolution_ = resolution;
    RefreshCanvas();
}

void CanvasScaler::SetMatchWidthOrHeight(float weight) {
    matchWidthOrHeight_ = std::clamp(weight, 0.0f, 1.0f);
    RefreshCanvas();
}

float CanvasScaler::ScaleFactor() const {
    return CanvasScaleFactor(Screen::Size(), referenceResolution_, matchWidthOrHeight_);
}

void CanvasScaler::RefreshCanvas() {
    if (Canvas* canvas = Object().GetComponent<Canvas>()) {
        canvas->Refresh();
    }
}

}  // namespace engine
