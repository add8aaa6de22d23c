#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/json/json_field.h"
#include "engine/json/json_read.h"
#include "engine/json/json_result.h"
#include "engine/json/json_write.h"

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
requires std::is_default_constructible_v<T> JsonResult<T> FromJson(std::string_view text) {
    std::string error;
    auto document = json_detail::ParseObject(text, error);
    if (!document) {
        return JsonResult<T>::Failure(std::move(error));
    }
    T record{};
    if (!json_detail::ReadRecord(*document, record, nullptr, error)) {
        return JsonResult<T>::Failure(std::move(error));
    }
    return JsonResult<T>::Success(std::move(record));
}

}  // namespace engine
