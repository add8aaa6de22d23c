#pragma once

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/json_field.h"

namespace engine::json_detail {

/// Where a value sits inside the document: a chain of member names and array indexes
/// kept on the stack, turned into text only when something fails.
struct JsonPath {
    /// The enclosing value's path; nullptr at the document's top.
    const JsonPath* parent = nullptr;
    /// The member's name.
    std::string_view member;  // empty for an array element
    /// The element's position in its array; used only when `member` is empty.
    std::size_t index = 0;
};

/// The document in `text`, or nullopt with `error` set when it is unreadable or not an object.
std::optional<nlohmann::json> ParseObject(std::string_view text, std::string& error);

/// Sets `error` to `member '<path>': expected <expected>, got <what the document holds>`.
/// Returns false so that readers can `return TypeError(...)`.
bool TypeError(const JsonPath* path, std::string_view expected, const nlohmann::json& found,
               std::string& error);

/// "32-bit integer", "unsigned 16-bit integer" and so on.
std::string IntegerTypeName(std::size_t bits, bool is_signed);

template <typename T>
bool ReadValue(nlohmann::json& json, T& value, const JsonPath* path, std::string& error);

template <JsonRecord T>
bool ReadRecord(nlohmann::json& object, T& record, const JsonPath* path, std::string& error) {
    static_assert(FieldNamesAreDistinct<T>(), "two fields of the record share a JSON name");
    constexpr auto fields = T::JsonFields();
    auto read_member = [&](const auto& field) {
        auto found = object.find(field.Name());
        for (std::string_view alias : field.Aliases()) {
            if (found != object.end()) {
                break;
            }
            found = object.find(alias);
        }
        if (found == object.end()) {
            return true;
        }
        const JsonPath member{path, field.Name()};
        return ReadValue(found.value(), record.*field.MemberPointer(), &member, error);
    };
    return std::apply([&](const auto&... field) { return (read_member(field) && ...); }, fields);
}

template <std::integral T>
bool ReadInteger(const nlohmann::json& json, T& value, const JsonPath* path, std::string& error) {
    // Fractions and exponents are not integers, even when their value is whole.
    if (!json.is_number_integer()) {
        return TypeError(path, "integer", json, error);
    }
    const bool is_unsigned = json.is_number_unsigned();
    const auto as_unsigned = json.get<std::uint64_t>();
    const auto as_signed = json.get<std::int64_t>();
    if (is_unsigned ? !std::in_range<T>(as_unsigned) : !std::in_range<T>(as_signed)) {
        constexpr std::size_t bits = std::numeric_limits<T>::digits + std::is_signed_v<T>;
        return TypeError(path, IntegerTypeName(bits, std::is_signed_v<T>), json, error);
    }
    value = is_unsigned ? static_cast<T>(as_unsigned) : static_cast<T>(as_signed);
    return true;
}

template <typename T>
bool ReadValue(nlohmann::json& json, T& value, const JsonPath* path, std::string& error) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) {
            return TypeError(path, "string", json, error);
        }
        value = std::move(json.get_ref<std::string&>());
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) {
            return TypeError(path, "boolean", json, error);
        }
        value = json.get<bool>();
        return true;
    } else if constexpr (std::integral<T>) {
        return ReadInteger(json, value, path, error);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> underlying{};
        if (!ReadInteger(json, underlying, path, error)) {
            return false;
        }
        value = static_cast<T>(underlying);
        return true;
    } else if constexpr (JsonRecord<T>) {
        if (!json.is_object()) {
            return TypeError(path, "object", json, error);
        }
        return ReadRecord(json, value, path, error);
    } else {
        static_assert(kIsVector<T>,
                      "JSON records hold strings, integers, booleans, enums, records and "
                      "vectors of these");
        if (!json.is_array()) {
            return TypeError(path, "array", json, error);
        }
        auto& elements = json.get_ref<nlohmann::json::array_t&>();
        value.clear();
        value.reserve(elements.size());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const JsonPath element_path{path, {}, i};
            typename T::value_type element{};
            if (!ReadValue(elements[i], element, &element_path, error)) {
                return false;
            }
            value.push_back(std::move(element));
        }
        return true;
    }
}

}  // namespace engine::json_detail
