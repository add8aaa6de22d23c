#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace engine {

/// A file written whole or not at all: every write, the flush and the close are checked, and
/// any failure throws std::runtime_error naming the file. A regular file or a new path is
/// written to a temporary file in the same directory and renamed into place by Commit, so a
/// failure (a full disk) leaves no partial file there and an earlier file as it was; any other
/// target (a device such as /dev/full or /dev/stdout, a fifo) is written in place.
class OutputFile {
  public:
    /// Opens the file for writing; throws std::runtime_error naming it when it cannot.
    explicit OutputFile(std::filesystem::path file);
    /// Without a Commit, removes the temporary file (the target stays as it was).
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// The stream to write to; a failed write sets its badbit, and Commit then throws.
    std::ostream& Stream();
    /// Flushes, closes and renames the file into place; throws std::runtime_error naming the
    /// file and what failed. Call once, after the last write.
    void Commit();

  private:
    class Buffer;

    std::filesystem::path file_;
    std::filesystem::path temporary_;
    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
};

/// Writes `bytes` as the whole file, as OutputFile does; throws std::runtime_error naming the
/// file when it cannot.
void WriteWholeFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace engine
