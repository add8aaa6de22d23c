#pragma once

#include <filesystem>
#include <memory>

namespace engine {

/// An exclusive advisory lock (flock) on a file, held until the object is destroyed. The lock
/// belongs to this object's own open of the file, so a second lock on the same path fails
/// even inside the same process.
class LockFile {
  public:
    /// Creates the file (owner-only) if missing and locks it without waiting; returns null when
    /// another holder has it locked. Throws std::runtime_error naming the path when it cannot
    /// be opened, or is a symbolic link or not a regular file.
    static std::unique_ptr<LockFile> TryAcquire(const std::filesystem::path& path);

    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

  private:
    explicit LockFile(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
