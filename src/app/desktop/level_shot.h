#pragma once

#include <filesystem>
#include <string>

#include "app/desktop/window_size.h"
#include "app/scripted_play/headless_launch.h"

namespace app::desktop {

/// What `bimbop shot` renders.
struct ShotOptions {
    /// 1-based, as the level label counts.
    int level = 1;
    /// Frames of game time (60 a second) to run after the level starts.
    int frames = 1;
    WindowSize window;
    std::filesystem::path scene;
    std::filesystem::path file;
};

/// Starts a launch that has not started yet at level `level` (1-based): stores it as the
/// current level, loads the scene and presses the first control that starts levels (or
/// starts the level directly when the scene has none). Returns an error message naming what
/// failed, or "" once the level is playing.
std::string StartAtLevel(HeadlessLaunch& launch, int level);

/// Starts the game headless on a new, throw-away data directory with level `level` stored as
/// the current one, on a screen of the window's size at 96 dpi, starts that level as the
/// start control does, runs `frames` frames and writes the frame as a PNG. Needs no display.
/// Returns an error message naming what failed, or "" when the file was written.
std::string RenderLevelShot(const ShotOptions& options);

}  // namespace app::desktop
