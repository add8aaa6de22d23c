#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>

namespace sdk {

/// Sets `key` to `toJson(value)` on the JSON object for every property (anything with `key` and
/// `value` members), in order: a new key goes to the end, a key already there takes the new
/// value in its place. An ordered object finds a key by scanning, so setting many one by one (an
/// attribution answer may bring thousands of user properties) would take quadratic time; past a
/// few dozen the keys are found through a hash index instead.
template <typename PropertyList, typename ToJson>
void SetMembers(nlohmann::ordered_json& object, const PropertyList& properties, ToJson&& toJson) {
    constexpr std::size_t kLinearLookupLimit = 32;
    if (!object.is_object()) {
        object = nlohmann::ordered_json::object();
    }
    if (properties.size() <= kLinearLookupLimit) {
        for (const auto& property : properties) {
            object[property.key] = toJson(property.value);
        }
        return;
    }
    using Members = nlohmann::ordered_json::object_t::Container;
    auto& members = static_cast<Members&>(object.get_ref<nlohmann::ordered_json::object_t&>());
    members.reserve(members.size() + properties.size());  // keeps the indexed keys in place
    std::unordered_map<std::string_view, std::size_t> index;
    index.reserve(members.size() + properties.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        index.emplace(members[i].first, i);
    }
    for (const auto& property : properties) {
        const auto [found, added] = index.try_emplace(property.key, members.size());
        if (added) {
            members.emplace_back(property.key, toJson(property.value));
        } else {
            members[found->second].second = toJson(property.value);
        }
    }
}

}  // namespace sdk
