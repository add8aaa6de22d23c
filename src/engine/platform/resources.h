#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Data assets by resources path ("Analytics/Settings" is the file
/// <assets>/Resources/Analytics/Settings.json).
class Resources {
  public:
    /// The assets folder: the BIMBOP_ASSETS environment variable when set, else the one
    /// the build was made from.
    static std::filesystem::path AssetsRoot();
    /// Overrides the assets folder (tests, alternative data sets).
    static void SetAssetsRoot(std::filesystem::path root);

    /// The text of the asset at the resources path, or nothing when no such asset exists.
    /// A path that leaves the resources folder ("..", absolute) finds nothing.
    static std::optional<std::string> LoadText(std::string_view resourcePath);
};

}  // namespace engine
