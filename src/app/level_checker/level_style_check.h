#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/text/font_metrics.h"
#include "bimbop/engine/core/scene_object.h"
#include "engine/math/color.h"

namespace app {

/// The one colour of every level's question (docs/art.md: dark text).
inline constexpr engine::Color kQuestionColour{0x3B / 255.0f, 0x2F / 255.0f, 0x2F / 255.0f, 1};
/// The one look of the counters' − and + controls: the button, and its sign.
inline constexpr engine::Color kCounterButtonColour{0x0A / 255.0f, 0x5A / 255.0f, 0x78 / 255.0f, 1};
inline constexpr engine::Color kCounterSignColour{1, 1, 1, 1};
/// The sign on the control bound to SubCount: a minus sign, not a hyphen.
inline constexpr std::string_view kMinusSign = "\u2212";
/// The least a piece the player follows (a dragged or steered one) is drawn across, in
/// reference pixels: about 40 px in the 540 x 960 window.
inline constexpr float kSmallestActor = 80;

/// Where a level departs from the one look that every level shares, one line each naming the
/// object: a level that draws no picture from the art folder besides the hint card; a question
/// in another colour than kQuestionColour; a − or + control of the counter in another colour
/// pair or with another sign; a label that spills over the picture it sits on (its lines, laid
/// out as the window lays them out at the checked screen sizes, leave the label area of the
/// image of its own object or its parent, or of the picture drawn under it: the area its SVG
/// declares, the ellipse of a circle, else the image's box); a dragged or steered piece drawn
/// smaller than kSmallestActor. Reads the objects as the level file left them.
std::vector<std::string> LevelStyleProblems(const engine::SceneObject& level,
                                            const std::filesystem::path& artFolder,
                                            FontMetrics& metrics);

}  // namespace app
