#pragma once

#include <filesystem>

namespace app {

/// A new empty directory under the system's temporary directory, removed with everything in
/// it when this goes.
class TemporaryDirectory {
  public:
    /// Throws std::runtime_error naming the pattern when no directory can be made.
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace app
