#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace engine {

/// The liveness token of an object or component: handles hold it weakly, and it is
/// dropped when its owner is destroyed.
using LifeToken = std::shared_ptr<const char>;

inline LifeToken MakeLifeToken() {
    return std::make_shared<const char>('\0');
}

/// The readable C++ name of T, for error messages.
template <typename T>
std::string ReadableTypeName() {
    if constexpr (requires { T::kTypeName; }) {
        return std::string(T::kTypeName);
    } else {
        int status = 0;
        const std::unique_ptr<char, decltype(&std::free)> readable(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
        return status == 0 && readable ? std::string(readable.get()) : typeid(T).name();
    }
}

/// Thrown when an empty handle is dereferenced: a bug in the caller, reported instead of
/// reading through a null or freed pointer.
class EmptyHandleError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

/// A weak reference to a scene object or component. Reads as empty once the target has
/// been destroyed, so "does it still exist" is a real check; `->` and `*` on an empty
/// handle throw EmptyHandleError naming the type. Main thread only.
template <typename T>
class Handle {
  public:
    Handle() = default;
    /// An empty handle, so that `nullptr` converts to one.
    Handle(std::nullptr_t) {}
    /// A handle to `target`, alive as long as `token` (the target's own token) is.
    Handle(T* target, const LifeToken& token) : target_(target), token_(token) {}
    template <typename U>
    /// Converts a handle to a derived type; it follows the same target and token.
    Handle(const Handle<U>& other) : target_(other.target_), token_(other.token_) {}

    /// The target, or nullptr when it was never set or has been destroyed.
    T* Get() const { return token_.expired() ? nullptr : target_; }
    /// The target; throws EmptyHandleError when the handle is empty.
    T* operator->() const { return &Checked(); }
    /// The target; throws EmptyHandleError when the handle is empty.
    T& operator*() const { return Checked(); }
    /// True while the target exists.
    explicit operator bool() const { return Get() != nullptr; }
    /// Same target, or both empty (a destroyed target reads as empty).
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    /// Whether the live target is `other`; an empty handle equals nullptr.
    bool operator==(const T* other) const { return Get() == other; }
    /// Empties this handle; the target is unaffected.
    void Reset() { *this = Handle(); }

  private:
    template <typename U>
    friend class Handle;

    T& Checked() const {
        T* target = Get();
        if (target == nullptr) {
            throw EmptyHandleError("empty Handle<" + ReadableTypeName<T>() +
                                   "> dereferenced: its target was never set or has been "
                                   "destroyed");
        }
        return *target;
    }

    T* target_ = nullptr;
    std::weak_ptr<const char> token_;
};

}  // namespace engine
