#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::scene_detail {

/// The JSON document in `text`, or nullopt with `error` set to
/// "<name>:<line>:<column>: invalid JSON: <why>".
std::optional<nlohmann::json> ParseSceneText(std::string_view text, std::string_view name,
                                             std::string& error);

/// The JSON document in the file, or nullopt with `error` set (unreadable file or invalid JSON);
/// errors name the file as `name`.
std::optional<nlohmann::json> ReadSceneFile(const std::filesystem::path& file,
                                            std::string_view name, std::string& error);

}  // namespace engine::scene_detail
