#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "bimbop/sdk/properties.h"

namespace app {

/// The text that stands in the transcript for a key or developer key that is set.
inline constexpr std::string_view kRedacted = "<redacted>";

/// A value as JSON of its own type: text as a string, integers as numbers, a boolean as
/// true / false, none as null.
nlohmann::ordered_json ValueJson(const sdk::PropertyValue& value);
/// A property map as a JSON object in the map's order.
nlohmann::ordered_json PropertiesJson(const sdk::Properties& properties);
nlohmann::ordered_json PropertiesJson(const sdk::TextProperties& properties);
nlohmann::ordered_json PropertiesJson(const sdk::FlagProperties& properties);
/// A key for the transcript: "<redacted>" when set, "" when empty, so that a missing key
/// still shows and a real one never does.
std::string RedactedKey(std::string_view key);

}  // namespace app
