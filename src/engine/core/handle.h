#pragma once

#include <memory>

namespace engine {

/// The liveness token of an object or component: handles hold it weakly, and it is
/// dropped when its owner is destroyed.
using LifeToken = std::shared_ptr<const char>;

inline LifeToken MakeLifeToken() {
    return std::make_shared<const char>('\0');
}

/// A weak reference to a scene object or component. Reads as empty once the target has
/// been destroyed, so "does it still exist" is a real check. Main thread only.
template <typename T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target, const LifeToken& token) : target_(target), token_(token) {}
    template <typename U>
    Handle(const Handle<U>& other) : target_(other.target_), token_(other.token_) {}

    /// The target, or nullptr when it was never set or has been destroyed.
    T* Get() const { return token_.expired() ? nullptr : target_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { *this = Handle(); }

  private:
    template <typename U>
    friend class Handle;
    T* target_ = nullptr;
    std::weak_ptr<const char> token_;
};

}  // namespace engine
