#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/text/font_metrics.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/input/camera.h"

namespace app {

/// A picture of the screen: `width` x `height` pixels of red, green, blue and alpha bytes,
/// row by row from the top.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// Draws the world's current frame as the window would (the desktop's renderer, in software).
using ScreenPainter = std::function<ScreenPixels(const engine::World&)>;

/// The least contrast between a text and what is drawn behind it.
inline constexpr double kLeastContrast = 4.5;

/// The contrast ratio of two colours' relative luminances (1 to 21).
double ContrastRatio(double luminanceA, double luminanceB);
/// The relative luminance of an sRGB colour, channels 0..1.
double RelativeLuminance(float r, float g, float b);

/// Texts of the level, and controls drawn as plain shapes while it plays (its buttons and
/// steering controls, and those beside the levels such as the Hint, sound and music controls;
/// not pieces to drag, nor cards that carry a picture), that stand out less than
/// kLeastContrast against what is drawn behind them, one line each naming the object. The level
/// is drawn by `paint` as the file leaves it, with its texts (for the controls: the controls)
/// hidden and everything drawn after it (panels, pages) out of the way; behind a text is the
/// median colour of the pixels under its lines, laid out as the window lays them out, behind a
/// control that of the pixels under the middle of its shape. Leaves the world as it found it.
std::vector<std::string> LevelContrastProblems(engine::SceneObject& level,
                                               const engine::Camera& camera,
                                               const ScreenPainter& paint, FontMetrics& metrics);

}  // namespace app
