#pragma once

#include <filesystem>
#include <optional>

namespace app {

/// How many levels the scene file's GameManager lists, read from the file without
/// launching it; nullopt when the file cannot be read or names no GameManager with levels.
std::optional<int> SceneLevelCount(const std::filesystem::path& scene);

}  // namespace app
