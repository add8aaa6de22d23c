#include "engine/store/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

void CreateDataDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    if (directory.has_parent_path()) {
        // mkdir makes one level only, so the parents come first, with the default mode. A failure
        // here skips mkdir and is reported below.
        std::filesystem::create_directories(directory.parent_path(), error);
    }
    // mkdir with the mode itself, so the directory is never open to others, even briefly.
    if (!error && ::mkdir(directory.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        error = std::error_code(errno, std::generic_category());
    }
    if (error) {
        throw std::runtime_error("cannot create the data directory " + directory.string() + ": " +
                                 error.message());
    }
    // EEXIST passes the step above whatever holds the name, so a plain file there is caught here.
    if (!std::filesystem::is_directory(directory, error)) {
        throw std::runtime_error("the data directory " + directory.string() +
                                 " is not a directory");
    }
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int FileDescriptor::Release() {
    const int fd = fd_;
    // With -1 in place the destructor closes nothing, so a move leaves exactly one owner.
    fd_ = -1;
    return fd;
}

FileDescriptor OpenOwnerOnly(const std::filesystem::path& file) {
    const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    FileDescriptor fd(::open(file.c_str(), flags, S_IRUSR | S_IWUSR));
    if (fd.Get() < 0) {
        const int error = errno;
        // Only something that is not a regular file occupies the name. A regular file that
        // fails to open (no permission, a read-only disk, too many open files) may well be
        // healthy, and stays where it is.
        struct stat status {};
        const bool occupied = ::lstat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
        std::string reason = std::strerror(error);
        if (occupied && S_ISLNK(status.st_mode)) {
            reason = "it is a symbolic link";
        } else if (occupied && S_ISDIR(status.st_mode)) {
            reason = "it is a directory";
        } else if (occupied) {
            reason = "it is not a regular file";
        }
        throw DataFileError("cannot open " + file.string() + ": " + reason, occupied);
    }
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) {
        throw DataFileError(
            "cannot read the status of " + file.string() + ": " + std::strerror(errno), false);
    }
    if (!S_ISREG(status.st_mode)) {
        throw DataFileError("cannot open " + file.string() + ": it is not a regular file", true);
    }
    // Opened without blocking so that a fifo at the path cannot stall the open; files block.
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmod(fd.Get(), S_IRUSR | S_IWUSR) != 0) {
        throw DataFileError("cannot make " + file.string() + " owner-only: " + std::strerror(errno),
                            false);
    }
    return fd;
}

}  // namespace engine
