#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bimbop/engine/core/result.h"
#include "bimbop/sdk/outbox.h"
#include "engine/store/data_file.h"

namespace sdk {

/// The journal's bytes do not start as a journal's: the file is another program's or damaged.
class NotAJournal : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The file the outbox's appends go to, each event one record written with one write(), so
/// that it is kept once the call returns (the operating system holds it), whatever becomes of
/// the process. The outbox's upkeep moves the records into the database in order.
///
/// The file is a 16-byte header ("BBOXJRNL" and a generation number, little-endian) and then
/// records: the payload's length and its CRC-32 (4 bytes each, little-endian), then the
/// payload. One process owns the journal (an exclusive flock of its own open of the file) and
/// is the only one that appends to it, cuts it back or starts it again; other processes that
/// open the outbox only read it, to move its records.
class OutboxJournal {
  public:
    /// Bytes of the header; the first record starts there.
    static constexpr std::uint64_t kHeaderBytes = 16;
    /// A payload longer than this is damage, not an event.
    static constexpr std::uint32_t kMaxPayloadBytes = 4 * 1024 * 1024;

    /// Opens (creating it owner-only when missing) the journal at `file` with the protections
    /// of every data file (engine::OpenOwnerOnly: a regular file only, never through a link at
    /// the file, without blocking on a fifo), and owns it unless another open holds it. Throws
    /// engine::DataFileError naming the path.
    static std::unique_ptr<OutboxJournal> Open(const std::filesystem::path& file);

    /// True when this open owns the journal and may append to it.
    bool Owner() const { return owner_; }
    const std::filesystem::path& Path() const { return file_; }

    /// The event as one record.
    static std::string Encode(const OutboxEvent& event);

    /// The header's generation; nothing when the file is shorter than a header. Throws
    /// NotAJournal when the header is not a journal's, std::runtime_error when it cannot be
    /// read.
    std::optional<std::uint64_t> Generation() const;
    /// The file's size in bytes; throws std::runtime_error naming the file.
    std::uint64_t Size() const;

    /// Calls `visit` with each whole record's event and the offset where the record ends, in
    /// order from `from` (a record's start) up to `to` or the end of the file, until `visit`
    /// returns false or a record is short or fails its checksum. Returns where it stopped: the
    /// end of the last record visited, or `from`. Throws std::runtime_error when a read fails.
    std::uint64_t Read(std::uint64_t from, std::uint64_t to,
                       const std::function<bool(OutboxEvent&&, std::uint64_t end)>& visit) const;

    // The owner's side.

    /// Where the owner's next record goes: the end of the last whole record.
    std::uint64_t End() const { return end_; }
    /// Takes `end` as the end of the last whole record, cutting off what follows it.
    void CutBackTo(std::uint64_t end);
    /// Writes `record` after the last one with one write(); on failure the reason,
    /// the file then cut back so that a part written does not stay. The header goes first when
    /// the file has none yet.
    engine::Status Append(std::string_view record);
    /// Empties the file and starts it again with a header of `generation` (written by the next
    /// append when the disk takes none now). Throws std::runtime_error when it cannot be
    /// emptied.
    void Restart(std::uint64_t generation);

  private:
    OutboxJournal(std::filesystem::path file, engine::FileDescriptor fd, bool owner)
        : file_(std::move(file)), fd_(std::move(fd)), owner_(owner) {}
    engine::Status Write(std::string_view bytes);

    std::filesystem::path file_;
    engine::FileDescriptor fd_;
    bool owner_;
    std::uint64_t end_ = kHeaderBytes;
    std::uint64_t generation_ = 0;
};

}  // namespace sdk
