#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::scene_detail {

/// The deepest a scene file's arrays and objects may nest. Scene objects nest two levels per
/// generation ("children": [ {…} ]), so this allows objects some 100 generations deep.
inline constexpr std::size_t kMaxSceneNesting = 200;

/// The JSON document in `text`, or nullopt with `error` set to
/// "<name>:<line>:<column>: invalid JSON: <why>", "<name>:<line>:<column>: nests deeper than
/// …" past kMaxSceneNesting, or "<name>: object '<path>': field '<member>': the number …
/// is out of range".
std::optional<nlohmann::json> ParseSceneText(std::string_view text, std::string_view name,
                                             std::string& error);

/// The JSON document in the file, or nullopt with `error` set (unreadable file or invalid JSON);
/// errors name the file as `name`.
std::optional<nlohmann::json> ReadSceneFile(const std::filesystem::path& file,
                                            std::string_view name, std::string& error);

}  // namespace engine::scene_detail
