#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Data assets by resources path ("Analytics/Settings" is the file
/// `<assets>/Resources/Analytics/Settings.json`).
class Resources {
  public:
    /// The assets folder: the one set with SetAssetsRoot, else the BIMBOP_ASSETS environment
    /// variable when set, else DefaultAssetsRoot().
    static std::filesystem::path AssetsRoot();
    /// Overrides the assets folder (tests, alternative data sets).
    static void SetAssetsRoot(std::filesystem::path root);

    /// Adds an assets folder searched before the assets root, in the order added: a game
    /// keeps its own assets there and finds the installed libraries' ones in the root.
    static void AddSearchRoot(std::filesystem::path root);
    /// Removes every folder added with AddSearchRoot.
    static void ClearSearchRoots();

    /// The file of the asset at the resources path: the first search root that has it, else
    /// the assets root's (which may not exist). Nothing for a path that leaves the resources
    /// folder ("..", absolute) or is empty.
    static std::optional<std::filesystem::path> FileOf(std::string_view resourcePath);
    /// The text of the asset at the resources path, or nothing when no such asset exists.
    /// A path that leaves the resources folder ("..", absolute) finds nothing.
    static std::optional<std::string> LoadText(std::string_view resourcePath);
};

/// The assets folder the engine was built or installed with: the source tree's in a build
/// tree, `<prefix>/share/bimbop/assets` once installed. Defined apart from the engine
/// library so that the installed library carries no path of the tree it was built in.
std::filesystem::path DefaultAssetsRoot();

}  // namespace engine
