#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "bimbop/engine/core/result.h"
#include "bimbop/engine/json/json_field.h"
#include "bimbop/engine/json/json_read.h"
#include "bimbop/engine/json/json_write.h"

namespace engine {

/// Appends the record as compact JSON, members in declaration order, to `out`; lets a
/// caller that writes often reuse one buffer.
template <JsonRecord T>
void AppendJson(const T& record, std::string& out) {
    json_detail::AppendRecord(out, record);
}

/// The record as compact JSON, members in declaration order.
template <JsonRecord T>
std::string ToJson(const T& record) {
    std::string out;
    AppendJson(record, out);
    return out;
}

/// Reads a record from JSON text into a default-constructed T: members are matched by name
/// or earlier name, missing ones keep their fresh values, unknown ones are ignored.
/// Unreadable text and members of the wrong type are reported in the result, never thrown.
template <JsonRecord T>
requires std::is_default_constructible_v<T> Result<T> FromJson(std::string_view text) {
    auto document = json_detail::ParseObject(text);
    if (!document) {
        return Failure(document.error());
    }
    T record{};
    if (Status read = json_detail::ReadRecord(document.value(), record, nullptr); !read) {
        return Failure(read.error());
    }
    return record;
}

}  // namespace engine
