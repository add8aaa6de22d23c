#pragma once

#include <filesystem>
#include <mutex>
#include <optional>

namespace engine {

/// A folder the program reads from that a caller may set, else an environment variable names,
/// else the build's default gives. Safe to read and set from any thread.
class OverridableRoot {
  public:
    using Fallback = std::filesystem::path (*)();

    /// `environmentVariable` must outlive the root (a string literal).
    OverridableRoot(const char* environmentVariable, Fallback fallback)
        : environmentVariable_(environmentVariable), fallback_(fallback) {}

    /// The folder set with Set, else the environment variable's value when set, else the
    /// fallback's.
    std::filesystem::path Get() const;
    void Set(std::filesystem::path root);

  private:
    const char* environmentVariable_;
    Fallback fallback_;
    mutable std::mutex mutex_;
    std::optional<std::filesystem::path> overridden_;
};

}  // namespace engine
