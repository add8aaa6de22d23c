#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

/// What failed and where, on its way into a Result: `return engine::Failure("...")`.
struct Failure {
    /// Builds a failure; `what` names what failed and where (file, key, object path).
    explicit Failure(std::string what) : text(std::move(what)) {}
    /// What failed and where.
    std::string text;
};

/// The outcome of an operation whose failure the caller can act on: a value, or the text of
/// what failed and where. The one way this code reports a recoverable failure; broken
/// preconditions throw instead. `Result<void>` (spelt `Status`) holds no value.
template <typename T>
class [[nodiscard]] Result {
  public:
    /// A result that holds `value`.
    Result(T value) : value_(std::move(value)) {}
    /// A result that holds no value, only what failed.
    Result(Failure failure) : error_(std::move(failure.text)) {}

    /// True when the result holds a value.
    bool ok() const { return value_.has_value(); }
    /// Same as ok().
    explicit operator bool() const { return ok(); }

    /// The value; throws std::logic_error carrying the error when there is none.
    T& value() & {
        ThrowIfFailed();
        return *value_;
    }
    /// The value; throws std::logic_error carrying the error when there is none.
    const T& value() const& {
        ThrowIfFailed();
        return *value_;
    }
    /// The value, moved out; throws std::logic_error carrying the error when there is none.
    T&& value() && {
        ThrowIfFailed();
        return std::move(*value_);
    }

    /// The value's members; throws as value() does.
    T* operator->() { return &value(); }
    /// The value's members; throws as value() does.
    const T* operator->() const { return &value(); }
    /// Same as value().
    T& operator*() & { return value(); }
    /// Same as value().
    const T& operator*() const& { return value(); }

    /// What failed and where; empty when the result holds a value.
    const std::string& error() const { return error_; }

  private:
    void ThrowIfFailed() const {
        if (!value_) {
            throw std::logic_error("Result::value: there is no value: " + error_);
        }
    }

    std::optional<T> value_;
    std::string error_;
};

/// The outcome of an operation that yields nothing but may fail.
template <>
class [[nodiscard]] Result<void> {
  public:
    /// Success.
    Result() = default;
    /// A failure.
    Result(Failure failure) : failed_(true), error_(std::move(failure.text)) {}

    /// True when the operation succeeded.
    bool ok() const { return !failed_; }
    /// Same as ok().
    explicit operator bool() const { return ok(); }
    /// What failed and where; empty on success.
    const std::string& error() const { return error_; }

  private:
    bool failed_ = false;
    std::string error_;
};

/// An outcome without a value: success, or what failed.
using Status = Result<void>;

}  // namespace engine
