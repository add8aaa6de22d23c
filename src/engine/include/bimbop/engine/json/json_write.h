/*
 * Turns a record into compact JSON text by appending to a caller's string, so nothing already in
 * it is cleared. AppendRecord walks the record's field tuple and passes each member to
 * AppendValue, which picks the form by static type and recurses for nested records and vectors.
 */
#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "bimbop/engine/json/json_field.h"

namespace engine::json_detail {

/// Appends `text` as a quoted JSON string. Bytes that are not valid UTF-8 are written as
/// U+FFFD, one per byte, so the output always reads back.
void AppendString(std::string& out, std::string_view text);

// Declared ahead because AppendRecord and AppendValue call each other.
template <typename T>
void AppendValue(std::string& out, const T& value);

template <JsonRecord T>
void AppendRecord(std::string& out, const T& record) {
    static_assert(FieldNamesAreDistinct<T>(), "two fields of the record share a JSON name");
    constexpr auto fields = T::JsonFields();
    out.push_back('{');
    bool first = true;
    auto append_member = [&](const auto& field) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        AppendString(out, field.Name());
        out.push_back(':');
        AppendValue(out, record.*field.MemberPointer());
    };
    // The comma fold runs left to right, so members come out in tuple order and `first` holds back
    // only the leading comma.
    std::apply([&](const auto&... field) { (append_member(field), ...); }, fields);
    out.push_back('}');
}

template <typename T>
void AppendValue(std::string& out, const T& value) {
    // The bool test must precede the integral one, since bool also satisfies std::integral.
    if constexpr (std::is_same_v<T, std::string>) {
        AppendString(out, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::integral<T>) {
        // The longest 64-bit values take 20 characters, sign included; to_chars adds no
        // terminator, hence the append up to `end`.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, end);
    } else if constexpr (std::is_enum_v<T>) {
        // Enums are written as their underlying number, not by name.
        AppendValue(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (JsonRecord<T>) {
        AppendRecord(out, value);
    } else {
        static_assert(kIsVector<T>,
                      "JSON records hold strings, integers, booleans, enums, records and "
                      "vectors of these");
        out.push_back('[');
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) {
                out.push_back(',');
            }
            AppendValue(out, value[i]);
        }
        out.push_back(']');
    }
}

}  // namespace engine::json_detail
