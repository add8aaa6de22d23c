/*
 * Turns property values and property maps into ordered JSON, and masks keys. The three map
 * overloads share one pattern: start from an empty object and let sdk::SetMembers fill it through
 * a converter for the value type, which is ValueJson for the mixed-type map.
 */
#include "app/scripted_play/client_values.h"

#include <variant>

#include "sdk/json_members.h"

namespace app {

nlohmann::ordered_json ValueJson(const sdk::PropertyValue& value) {
    return std::visit(
        [](const auto& held) -> nlohmann::ordered_json {
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>) {
                return nullptr;
            } else {
                // The JSON library converts whichever alternative is held, so a boolean stays true
                // / false and does not become a number.
                return held;
            }
        },
        value);
}

nlohmann::ordered_json PropertiesJson(const sdk::Properties& properties) {
    // A default-constructed value would be null; this one is an object before any member is set.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    sdk::SetMembers(object, properties, ValueJson);
    return object;
}

nlohmann::ordered_json PropertiesJson(const sdk::TextProperties& properties) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    sdk::SetMembers(object, properties, [](const std::string& value) { return value; });
    return object;
}

nlohmann::ordered_json PropertiesJson(const sdk::FlagProperties& properties) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    sdk::SetMembers(object, properties, [](bool value) { return value; });
    return object;
}

std::string RedactedKey(std::string_view key) {
    return key.empty() ? std::string() : std::string(kRedacted);
}

}  // namespace app
