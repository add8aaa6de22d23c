#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "bimbop/engine/core/result.h"

namespace engine::scene_detail {

/// Splits a sibling key "<key>.<language>" into its key and language; nullopt for a key with
/// no dot.
std::optional<std::pair<std::string_view, std::string_view>> SplitLanguageKey(std::string_view key);

/// Success when `language` is a shipped language other than English, else why it cannot be a
/// sibling key's suffix.
Status CheckLanguageSuffix(std::string_view key, std::string_view language);

/// `value` with every sibling key "<key>.<language>" of its objects, at any depth, folded
/// into "<key>": the value of `language` when the object gives one, else the key's own (a key
/// only one language gives is left out for the others). A failure naming the member when a
/// suffix is not a shipped language.
Result<nlohmann::json> ResolveLanguageKeys(const nlohmann::json& value, std::string_view language);

}  // namespace engine::scene_detail
