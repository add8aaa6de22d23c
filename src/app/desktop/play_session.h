#pragma once

#include <filesystem>
#include <optional>

#include "app/desktop/frame_stats.h"
#include "sdk/in_game_advert/advert_settings.h"

namespace app::desktop {

/// How a windowed game starts.
struct PlayOptions {
    /// Created if missing; holds the store, the analytics outbox, the log and screenshots.
    std::filesystem::path dataDir;
    std::filesystem::path scene;
    int windowWidth = 540;
    int windowHeight = 960;
    /// Print the frame statistics to the log when the window closes.
    bool frameStats = false;
    /// How the in-game rewarded advert behaves.
    sdk::AdvertSettings adverts;
    /// With a level (counted from 1), the game starts at it with the recording clients, so
    /// that nothing reaches a service: for trying a level out.
    std::optional<int> startLevel;
    /// With startLevel: reload that level when its file or a picture it uses changes on disk.
    bool watch = false;
    /// The language to play in (--lang); none: the stored choice, else the system locale's.
    std::optional<std::string> language;
};

/// Plays the game in a window until the player closes it (or presses Ctrl+C in the
/// terminal), with the working outside-service clients on the data directory and the in-game
/// rewarded advert. Returns
/// the exit code: 0 after a close, 1 (with the error logged) when the game cannot start.
/// `started` is when the process began, for the frame statistics.
int Play(const PlayOptions& options, FrameStats::Clock::time_point started);

}  // namespace app::desktop
