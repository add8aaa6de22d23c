#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

/// A data file that could not be opened; the message names the path and the reason.
class DataFileError : public std::runtime_error {
  public:
    DataFileError(const std::string& message, bool occupied)
        : std::runtime_error(message), occupied_(occupied) {}
    /// Something is at the path that is not a regular file (a symbolic link, a directory, a
    /// fifo): moving it aside frees the name. A regular file that failed to open (permissions,
    /// a read-only disk, too many open files) does not occupy it.
    bool Occupied() const { return occupied_; }

  private:
    bool occupied_;
};

/// Creates the data directory (and its parents) if missing; one made here is owner-only
/// (0700). An existing directory, or a symbolic link to one, is used as it is. Throws
/// std::runtime_error naming the directory when it cannot be made or is not a directory.
void CreateDataDirectory(const std::filesystem::path& directory);

/// An open file descriptor, closed on destruction.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    /// Hands the descriptor over; this object no longer closes it.
    int Release();

  private:
    int fd_;
};

/// Opens (creating if missing) a regular file of the data directory for reading and writing,
/// owner-only: a new file is made 0600 and an existing one with
/// wider permissions is narrowed. Never follows a symbolic link at the file itself. Throws
/// DataFileError naming the path.
FileDescriptor OpenOwnerOnly(const std::filesystem::path& file);

}  // namespace engine
