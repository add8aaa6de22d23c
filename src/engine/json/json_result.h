#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

/// The outcome of reading a record: the record, or a message saying what could not be
/// read and at which member.
template <typename T>
class JsonResult {
  public:
    /// A result that holds `value` and no error.
    static JsonResult Success(T value) { return JsonResult(std::move(value), {}); }
    /// A result that holds no record; `error` should say what failed and where.
    static JsonResult Failure(std::string error) {
        return JsonResult(std::nullopt, std::move(error));
    }

    /// True when the record was read.
    bool ok() const { return value_.has_value(); }

    /// The record; throws std::logic_error carrying the error when reading failed.
    T& value() & {
        ThrowIfFailed();
        return *value_;
    }
    /// The record; throws std::logic_error carrying the error when reading failed.
    const T& value() const& {
        ThrowIfFailed();
        return *value_;
    }
    /// The record, moved out; throws std::logic_error carrying the error when reading failed.
    T&& value() && {
        ThrowIfFailed();
        return std::move(*value_);
    }

    /// Empty when reading succeeded.
    const std::string& error() const { return error_; }

  private:
    JsonResult(std::optional<T> value, std::string error)
        : value_(std::move(value)), error_(std::move(error)) {}

    void ThrowIfFailed() const {
        if (!value_) {
            throw std::logic_error("JsonResult::value: reading failed: " + error_);
        }
    }

    std::optional<T> value_;
    std::string error_;
};

}  // namespace engine
