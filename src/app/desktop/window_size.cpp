/*
 * Splits a size text at its first x or X and accepts it only when both halves are complete numbers
 * within the limits.
 */
#include "app/desktop/window_size.h"

#include <charconv>

namespace app::desktop {

namespace {

constexpr int kSmallest = 64;
constexpr int kLargest = 8192;

std::optional<int> ParseSide(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end check refuses "540px",
    // and the height "960x2" of "540x960x2".
    if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
        value < kSmallest || value > kLargest) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
    const std::size_t cross = text.find_first_of("xX");
    if (cross == std::string_view::npos) {
        return std::nullopt;
    }
    const auto width = ParseSide(text.substr(0, cross));
    const auto height = ParseSide(text.substr(cross + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return WindowSize{*width, *height};
}

}  // namespace app::desktop
