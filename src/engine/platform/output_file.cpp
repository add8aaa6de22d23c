/*
 * Replaces a regular file in one step, so that readers find either the old contents or the
 * complete new ones. The constructor opens a temporary file beside the destination and puts a
 * buffer and a stream over its descriptor. Commit flushes, syncs, closes and renames it into
 * place; without that rename the destructor deletes it. A destination that is something else, such
 * as a device or pipe, is written directly. Output counts as written only once Commit returns
 * without throwing.
 */
#include "engine/platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <streambuf>
#include <system_error>

namespace engine {

namespace {

std::runtime_error Failure(const std::filesystem::path& file, std::string_view what, int error) {
    return std::runtime_error("cannot write " + file.string() + ": " + std::string(what) + ": " +
                              std::strerror(error));
}

// The permissions a new file gets from the process's umask.
mode_t NewFileMode() {
    // The umask can only be read by setting it, so it is put back at once; 022 gives a new file
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

// A stream buffer over a descriptor that keeps the first failure of a write, so that nothing
// the caller wrote is lost without a word.
class OutputFile::Buffer : public std::streambuf {
  public:
    explicit Buffer(int fd) : fd_(fd) { setp(data_.data(), data_.data() + data_.size()); }
    ~Buffer() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    int Fd() const { return fd_; }
    // The first errno a write, flush or close failed with, or 0.
    int Error() const { return error_; }
    std::string_view FailedAt() const { return failedAt_; }

    bool Close() {
        Drain();
        const int fd = fd_;
        // Given up before closing, so that the destructor does not close the descriptor a second
        // time.
        fd_ = -1;
        if (::close(fd) != 0 && error_ == 0) {
            Fail("closing");
        }
        return error_ == 0;
    }

  protected:
    // Called when the buffer is full, with the character that did not fit; draining makes room for
    // it. An eof argument carries no character, and not_eof then keeps the result from looking
    // like a failure.
    int_type overflow(int_type c) override {
        if (!Drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

  private:
    bool Drain() {
        const char* from = pbase();
        // A write may take fewer bytes than offered, so the loop goes on from where it stopped: if
        // 40000 of 65536 are taken, 25536 remain. An interrupted call is simply repeated.
        while (error_ == 0 && from < pptr()) {
            const ssize_t written = ::write(fd_, from, static_cast<std::size_t>(pptr() - from));
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                Fail("writing");
                break;
            }
            from += written;
        }
        // The buffer is emptied even after a failure; the bytes are dropped, but error_ stays set,
        // so Commit still reports it.
        setp(data_.data(), data_.data() + data_.size());
        return error_ == 0;
    }
    void Fail(const char* what) {
        // Zero in error_ means success, so a failure that left no errno is recorded as EIO.
        error_ = errno != 0 ? errno : EIO;
        failedAt_ = what;
    }

    int fd_;
    int error_ = 0;
    const char* failedAt_ = "";
    std::array<char, 64 * 1024> data_{};
};

OutputFile::OutputFile(std::filesystem::path file) : file_(std::move(file)) {
    struct stat status {};
    // lstat sees a link itself and stat what it names. A link to nothing therefore exists but is
    // not regular, and is opened directly below, which creates its target.
    const bool exists = ::lstat(file_.c_str(), &status) == 0;
    struct stat target {};
    const bool regular =
        !exists || (::stat(file_.c_str(), &target) == 0 && S_ISREG(target.st_mode));
    int fd = -1;
    if (regular) {
        // A link to a regular file is followed: the file it names is replaced, not the link.
        std::filesystem::path place = file_;
        mode_t mode = NewFileMode();
        if (exists) {
            std::error_code error;
            const std::filesystem::path resolved = std::filesystem::canonical(file_, error);
            if (!error) {
                place = resolved;
            }
            // The replacement keeps the permission bits of the old file; mkostemp alone would
            // leave it readable and writable by its owner only.
            mode = target.st_mode & 07777;
        }
        const std::filesystem::path directory =
            place.parent_path().empty() ? std::filesystem::path(".") : place.parent_path();
        // In the same directory, because rename cannot cross file systems: out/a.txt is written as
        // out/.a.txt.XXXXXX, with mkostemp filling in the X's.
        std::string name = (directory / ("." + place.filename().string() + ".XXXXXX")).string();
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            throw Failure(file_, "making a temporary file in " + directory.string(), errno);
        }
        temporary_ = name;
        file_ = place;
        ::fchmod(fd, mode);
    } else {
        fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            throw Failure(file_, "opening", errno);
        }
    }
    buffer_ = std::make_unique<Buffer>(fd);
    stream_ = std::make_unique<std::ostream>(buffer_.get());
}

OutputFile::~OutputFile() {
    // The stream points at the buffer, so it goes first. Neither flushes, so without a Commit the
    // bytes still buffered are discarded.
    stream_.reset();
    buffer_.reset();
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
}

std::ostream& OutputFile::Stream() {
    return *stream_;
}

void OutputFile::Commit() {
    stream_->flush();
    // The disk may report that it is full only when the data is made to reach it.
    if (buffer_->Error() == 0 && !temporary_.empty() && ::fsync(buffer_->Fd()) != 0) {
        throw Failure(file_, "syncing", errno);
    }
    // Closing can report a write error too, so it comes before the rename, while the old file is
    // still in place.
    if (!buffer_->Close()) {
        throw Failure(file_, buffer_->FailedAt(), buffer_->Error());
    }
    // The stream can also be marked failed without any system call failing, which leaves error_ at
    // 0.
    if (!*stream_) {
        throw Failure(file_, "writing", EIO);
    }
    if (!temporary_.empty()) {
        if (::rename(temporary_.c_str(), file_.c_str()) != 0) {
            throw Failure(file_, "renaming " + temporary_.string() + " into place", errno);
        }
        // The temporary name no longer exists, and an empty path tells the destructor there is
        // nothing to delete.
        temporary_.clear();
    }
}

void WriteWholeFile(const std::filesystem::path& file, std::string_view bytes) {
    OutputFile output(file);
    output.Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    output.Commit();
}

}  // namespace engine
