/*
 * Builds one JSON object from a store by walking its keys, with each key's stored type picking
 * number or string.
 */
#include "engine/store/stored_values_json.h"

namespace engine {

nlohmann::ordered_json StoredValueJson(const StoredSettings& store, const std::string& key) {
    if (store.TypeOf(key) == StoredType::Int) {
        return store.GetInt(key);
    }
    // A missing key also lands here and gives GetString's default.
    return store.GetString(key);
}

nlohmann::ordered_json StoredValuesJson(const StoredSettings& store) {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const std::string& key : store.Keys()) {
        values[key] = StoredValueJson(store, key);
    }
    return values;
}

}  // namespace engine
