/*
 * Converts advert modes to and from text through one table, so the two directions cannot disagree.
 */
#include "sdk/in_game_advert/advert_settings.h"

#include <array>
#include <utility>

namespace sdk {

namespace {

// A new mode needs a row here and a larger array size.
constexpr std::array<std::pair<AdvertMode, std::string_view>, 3> kModeNames{{
    {AdvertMode::On, "on"},
    {AdvertMode::Off, "off"},
    {AdvertMode::Fail, "fail"},
}};

}  // namespace

std::string_view AdvertModeName(AdvertMode mode) {
    for (const auto& [each, name] : kModeNames) {
        if (each == mode) {
            return name;
        }
    }
    // Reached only by a value without a row; AdvertModeFromName does not read this text back.
    return "unknown";
}

std::optional<AdvertMode> AdvertModeFromName(std::string_view name) {
    for (const auto& [mode, each] : kModeNames) {
        if (each == name) {
            return mode;
        }
    }
    return std::nullopt;
}

}  // namespace sdk
