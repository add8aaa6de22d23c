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

#include "bimbop/engine/core/result.h"
#include "bimbop/engine/json/json_field.h"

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

/// The document in `text`, or the failure when it is unreadable or not an object.
Result<nlohmann::json> ParseObject(std::string_view text);

/// The failure `member '<path>': expected <expected>, got <what the document holds>`.
Failure TypeError(const JsonPath* path, std::string_view expected, const nlohmann::json& found);

/// "32-bit integer", "unsigned 16-bit integer" and so on.
std::string IntegerTypeName(std::size_t bits, bool is_signed);

template <typename T>
Status ReadValue(nlohmann::json& json, T& value, const JsonPath* path);

template <JsonRecord T>
Status ReadRecord(nlohmann::json& object, T& record, const JsonPath* path) {
    static_assert(FieldNamesAreDistinct<T>(), "two fields of the record share a JSON name");
    constexpr auto fields = T::JsonFields();
    auto read_member = [&](const auto& field) -> Status {
        auto found = object.find(field.Name());
        for (std::string_view alias : field.Aliases()) {
            if (found != object.end()) {
                break;
            }
            found = object.find(alias);
        }
        if (found == object.end()) {
            return {};
        }
        const JsonPath member{path, field.Name()};
        return ReadValue(found.value(), record.*field.MemberPointer(), &member);
    };
    Status status;
    std::apply(
        [&](const auto&... field) {
            static_cast<void>(((status = read_member(field)).ok() && ...));
        },
        fields);
    return status;
}

template <std::integral T>
Status ReadInteger(const nlohmann::json& json, T& value, const JsonPath* path) {
    // Fractions and exponents are not integers, even when their value is whole.
    if (!json.is_number_integer()) {
        return TypeError(path, "integer", json);
    }
    const bool is_unsigned = json.is_number_unsigned();
    const auto as_unsigned = json.get<std::uint64_t>();
    const auto as_signed = json.get<std::int64_t>();
    if (is_unsigned ? !std::in_range<T>(as_unsigned) : !std::in_range<T>(as_signed)) {
        constexpr std::size_t bits = std::numeric_limits<T>::digits + std::is_signed_v<T>;
        return TypeError(path, IntegerTypeName(bits, std::is_signed_v<T>), json);
    }
    value = is_unsigned ? static_cast<T>(as_unsigned) : static_cast<T>(as_signed);
    return {};
}

template <typename T>
Status ReadValue(nlohmann::json& json, T& value, const JsonPath* path) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) {
            return TypeError(path, "string", json);
        }
        value = std::move(json.get_ref<std::string&>());
        return {};
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) {
            return TypeError(path, "boolean", json);
        }
        value = json.get<bool>();
        return {};
    } else if constexpr (std::integral<T>) {
        return ReadInteger(json, value, path);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> underlying{};
        if (Status read = ReadInteger(json, underlying, path); !read) {
            return read;
        }
        value = static_cast<T>(underlying);
        return {};
    } else if constexpr (JsonRecord<T>) {
        if (!json.is_object()) {
            return TypeError(path, "object", json);
        }
        return ReadRecord(json, value, path);
    } else {
        static_assert(kIsVector<T>,
                      "JSON records hold strings, integers, booleans, enums, records and "
                      "vectors of these");
        if (!json.is_array()) {
            return TypeError(path, "array", json);
        }
        auto& elements = json.get_ref<nlohmann::json::array_t&>();
        value.clear();
        value.reserve(elements.size());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const JsonPath element_path{path, {}, i};
            typename T::value_type element{};
            if (Status read = ReadValue(elements[i], element, &element_path); !read) {
                return read;
            }
            value.push_back(std::move(element));
        }
        return {};
    }
}

}  // namespace engine::json_detail
