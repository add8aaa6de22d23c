#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "bimbop/engine/store/stored_settings.h"

namespace engine {

/// One stored value as JSON of its type: an integer as a number, a string as a string.
nlohmann::ordered_json StoredValueJson(const StoredSettings& store, const std::string& key);
/// Every stored key and value, keys in byte order.
nlohmann::ordered_json StoredValuesJson(const StoredSettings& store);

}  // namespace engine
