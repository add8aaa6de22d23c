/*
 * Converts stored settings to JSON, asking for each key's type first so that integers and strings
 * are read with their own getter.
 */
#include "app/command_line/stored_values.h"

namespace app {

nlohmann::ordered_json StoredValueJson(const engine::StoredSettings& store,
                                       const std::string& key) {
    if (store.TypeOf(key) == engine::StoredType::Int) {
        return store.GetInt(key);
    }
    return store.GetString(key);
}

nlohmann::ordered_json StoredValuesJson(const engine::StoredSettings& store) {
    // Starting from an object makes an empty store give {} instead of null.
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const std::string& key : store.Keys()) {
        values[key] = StoredValueJson(store, key);
    }
    return values;
}

}  // namespace app
