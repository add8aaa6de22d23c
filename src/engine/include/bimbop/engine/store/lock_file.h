#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace engine {

/// Something that is not a regular file (a symbolic link, a directory) is at a lock file's name.
/// Nothing is moved or removed for it: the message names the path and says to remove it.
class LockFileOccupied : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// An exclusive advisory lock (flock) on a file, held until the object is destroyed. The lock
/// belongs to this object's own open of the file, so a second lock on the same path fails
/// even inside the same process.
class LockFile {
  public:
    /// Creates the file (owner-only) if missing and locks it without waiting; returns null when
    /// another holder has it locked. Throws LockFileOccupied when a symbolic link or another
    /// non-file is at the path, and std::runtime_error naming the path when it cannot be
    /// opened or locked.
    static std::unique_ptr<LockFile> TryAcquire(const std::filesystem::path& path);

    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

  private:
    explicit LockFile(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
