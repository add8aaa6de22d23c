#pragma once

#include <optional>
#include <string_view>

namespace app::desktop {

/// A window's width and height in points.
struct WindowSize {
    int width = 540;
    int height = 960;
};

/// Reads "WxH" (or "WXH"), each side a whole number from 64 to 8192; nothing otherwise.
std::optional<WindowSize> ParseWindowSize(std::string_view text);

}  // namespace app::desktop
