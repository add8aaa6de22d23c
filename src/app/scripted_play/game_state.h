#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/store/stored_settings.h"

namespace app {

/// The members of a state line: the stored level number, the number of levels, the level
/// label's text, the indices of the active level objects, whether the win and hint panels show,
/// and the path of the selected object (or null). Nothing when the world has no level manager.
std::optional<nlohmann::ordered_json> GameStateJson(const engine::World& world,
                                                    const engine::StoredSettings& store);

}  // namespace app
