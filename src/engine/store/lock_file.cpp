/*
 * Turns flock into an owned lock: the file is opened through OpenOwnerOnly and locked without
 * waiting, and the LockFile keeps the descriptor until its destructor closes it, which drops the
 * lock.
 */
#include "bimbop/engine/store/lock_file.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/store/data_file.h"

namespace engine {

std::unique_ptr<LockFile> LockFile::TryAcquire(const std::filesystem::path& path) {
    int fd = -1;
    try {
        fd = OpenOwnerOnly(path).Release();
    } catch (const DataFileError& error) {
        if (error.Occupied()) {
            throw LockFileOccupied(std::string("lock file: ") + error.what() + "; remove " +
                                   path.string() + " and start again");
        }
        throw std::runtime_error(std::string("lock file: ") + error.what());
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first, since close may overwrite errno; EWOULDBLOCK means another open of the file
        // holds the lock.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return nullptr;
        }
        throw std::runtime_error("cannot lock " + path.string() + ": " + std::strerror(error));
    }
    return std::unique_ptr<LockFile>(new LockFile(fd));
}

LockFile::~LockFile() {
    ::close(fd_);
}

}  // namespace engine
