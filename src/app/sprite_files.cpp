/*
 * Turns a sprite name into a picture file on disk. The name's shape is checked first, so a
 * malformed one never reaches the disk; then the SVG is tried before the PNG. Failure is reported
 * in the result's error text, with the path left empty.
 */
#include "app/sprite_files.h"

#include <algorithm>
#include <system_error>

namespace app {

namespace {

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// Segments of name characters between single slashes: no dots, so no "..", and no leading
// slash, so no absolute path.
bool IsSafeName(std::string_view name) {
    // These checks rule out empty segments, which the character test below would let through:
    // "a//b" and "/a" hold only allowed characters.
    if (name.empty() || name.front() == '/' || name.back() == '/' ||
        name.find("//") != std::string_view::npos) {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c == '/' || IsNameCharacter(c); });
}

bool IsFile(const std::filesystem::path& path) {
    // The error_code overload returns false instead of throwing when the path can't be examined.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

SpriteFile FindSpriteFile(const std::filesystem::path& artFolder, std::string_view name) {
    SpriteFile found;
    const std::string quoted = "sprite '" + std::string(name) + "'";
    if (!IsSafeName(name)) {
        found.error = quoted +
                      ": a sprite name is letters, digits, '-' and '_' in folders "
                      "separated by '/'";
        return found;
    }
    const std::filesystem::path svg = artFolder / (std::string(name) + ".svg");
    const std::filesystem::path png = artFolder / (std::string(name) + ".png");
    if (IsFile(svg)) {
        found.path = svg;
        found.vector = true;
    } else if (IsFile(png)) {
        found.path = png;
    } else {
        found.error = quoted + ": neither " + svg.string() + " nor " + png.string() + " exists";
    }
    return found;
}

}  // namespace app
