#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sdk {

/// What the in-game advertising SDK does with its placement: serve adverts, never become
/// ready, or become ready and then fail every show.
enum class AdvertMode { On, Off, Fail };

/// "on", "off" or "fail".
std::string_view AdvertModeName(AdvertMode mode);

/// The mode that AdvertModeName gives this name, or nullopt for any other text.
std::optional<AdvertMode> AdvertModeFromName(std::string_view name);

/// How the in-game advertising SDK behaves. Durations are in unscaled seconds.
struct AdvertSettings {
    AdvertMode mode = AdvertMode::On;
    /// How long the placement loads after Initialize and after each show; not negative.
    double loadSeconds = 1.0;
    /// How long the advert runs before closing it earns the reward; not negative.
    double countdownSeconds = 5.0;
    /// The one placement the SDK serves; every other placement is never ready.
    std::string placementId = "rewardedVideo";
};

}  // namespace sdk
