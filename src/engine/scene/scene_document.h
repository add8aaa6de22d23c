#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

#include "bimbop/engine/core/result.h"

namespace engine::scene_detail {

/// The deepest a scene file's arrays and objects may nest. Scene objects nest two levels per
/// generation ("children": [ {…} ]), so this allows objects some 100 generations deep.
inline constexpr std::size_t kMaxSceneNesting = 200;

/// The JSON document in `text`, or the failure
/// "<name>:<line>:<column>: invalid JSON: <why>", "<name>:<line>:<column>: nests deeper than
/// …" past kMaxSceneNesting, or "<name>: object '<path>': field '<member>': the number …
/// is out of range".
Result<nlohmann::json> ParseSceneText(std::string_view text, std::string_view name);

/// The JSON document in the file, or the failure (unreadable file or invalid JSON); failures
/// name the file as `name`.
Result<nlohmann::json> ReadSceneFile(const std::filesystem::path& file, std::string_view name);

}  // namespace engine::scene_detail
