#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace app {

/// The folder of the pictures under the assets folder.
inline constexpr const char* kArtFolder = "art";

/// The file a sprite name resolves to under the art folder.
struct SpriteFile {
    std::filesystem::path path;
    /// True for an SVG source, to be rasterised at its size on screen.
    bool vector = false;
    /// Why the name resolves to no file ("" when `path` is set).
    std::string error;
};

/// "<artFolder>/<name>.svg", else "<artFolder>/<name>.png". A name is letters, digits, '-' and
/// '_', in folders separated by single '/', so it can never leave the art folder; anything else,
/// or a name with neither file, gives an error naming the name and the files looked for.
SpriteFile FindSpriteFile(const std::filesystem::path& artFolder, std::string_view name);

}  // namespace app
