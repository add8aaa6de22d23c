#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/text/font_metrics.h"
#include "bimbop/engine/core/scene_object.h"

namespace app {

/// The screen heights, relative to the 1920 reference rows, at which texts must fit: the
/// 540 x 960 and the 1080 x 1920 windows.
inline constexpr float kCheckedScreenScales[] = {0.5f, 1.0f};

/// What a player would see wrong in one level, one line each, naming the object: a sprite
/// (drawn by an image, or set by a picture change of a shake or a drop) that resolves to no
/// file under `artFolder`; a text that overflows its box at one of the checked screen scales
/// even shrunk as far as the window shrinks it (FitText); the level's hint clue lying outside the
/// hint panel's card, or the card covering the level's question; an object that a move shows
/// (hidden, with an ActiveSwitch) lying under a picture drawn after it that no drag moves.
/// `hintPanel` may be null (no panel to check against). Reads the objects as the scene file left
/// them (inactive ones too).
std::vector<std::string> LevelLookProblems(const engine::SceneObject& level,
                                           const engine::SceneObject* hintPanel,
                                           const std::filesystem::path& artFolder,
                                           FontMetrics& metrics);

}  // namespace app
