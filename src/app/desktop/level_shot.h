#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/desktop/window_size.h"
#include "app/scripted_play/headless_launch.h"
#include "bimbop/engine/core/result.h"

namespace app::desktop {

/// What `bimbop shot` renders.
struct ShotOptions {
    /// 1-based, as the level label counts.
    int level = 1;
    /// Frames of game time (60 a second) to run after the level starts; unset: until the level
    /// has settled (see SettleFrames).
    std::optional<int> frames;
    WindowSize window;
    std::filesystem::path scene;
    std::filesystem::path file;
    /// The language to render in; none: the system locale's.
    std::optional<std::string> language = std::nullopt;
    /// The title page as the game opens on it, with no level started; `level` is unused.
    bool titlePage = false;
};

/// Starts a launch that has not started yet at level `level` (1-based): stores it as the
/// current level, loads the scene and presses the first control that starts levels (or
/// starts the level directly when the scene has none). Succeeds once the level is playing,
/// else fails naming what failed.
engine::Status StartAtLevel(HeadlessLaunch& launch, int level);

/// The most frames a shot waits for its level to settle: 5 seconds of game time.
inline constexpr int kMostSettleFrames = 300;

/// Runs frames until nothing on screen moves by itself any more: no tween runs and every
/// active typewriter has typed its whole text; at least one frame, at most `mostFrames`.
/// Returns the frames run.
int SettleFrames(HeadlessLaunch& launch, int mostFrames = kMostSettleFrames);

/// Starts the game headless on a new, throw-away data directory with level `level` stored as
/// the current one, on a screen of the window's size at 96 dpi, the hint's advert ready and
/// the world's random numbers seeded the same every time (so particles repeat), starts that
/// level as the start control does (or, for the title page, leaves the game as it opens), runs
/// `frames` frames (or settles) and writes the frame as a PNG. Needs no display. Succeeds when
/// the file was written, else fails naming what failed.
engine::Status RenderLevelShot(const ShotOptions& options);

}  // namespace app::desktop
