#include "sdk/outbox_journal.h"

#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

// The same CRC-32 either way, so a journal reads alike in both builds: zlib's, the faster, on
// the desktop; Boost's in the browser build, which has no zlib.
#ifdef __EMSCRIPTEN__
#include <boost/crc.hpp>
#else
#include <zlib.h>
#endif

namespace sdk {

namespace {

constexpr std::string_view kMagic = "BBOXJRNL";
constexpr std::size_t kRecordHead = 8;
// Bytes read from the file at a time while reading records.
constexpr std::size_t kReadChunk = 1 << 20;

std::uint32_t Checksum(std::string_view bytes) {
#ifdef __EMSCRIPTEN__
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data(), bytes.size());
    return crc.checksum();
#else
    // A payload is at most kMaxPayloadBytes, well within uInt.
    return static_cast<std::uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
#endif
}

void PutUnsigned(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

std::uint64_t GetUnsigned(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
    }
    return value;
}

void PutText(std::string& out, std::string_view text) {
    PutUnsigned(out, text.size(), 4);
    out.append(text);
}

// Reads the payload's fields in the order Encode writes them; false when they do not fit it.
class PayloadReader {
  public:
    explicit PayloadReader(std::string_view payload) : payload_(payload) {}
    bool Unsigned(std::uint64_t& value, int bytes) {
        if (payload_.size() - at_ < static_cast<std::size_t>(bytes)) {
            return false;
        }
        value = GetUnsigned(payload_, at_, bytes);
        at_ += bytes;
        return true;
    }
    bool Text(std::string& text) {
        std::uint64_t length = 0;
        if (!Unsigned(length, 4) || payload_.size() - at_ < length) {
            return false;
        }
        text.assign(payload_.substr(at_, length));
        at_ += length;
        return true;
    }
    bool AtEnd() const { return at_ == payload_.size(); }

  private:
    std::string_view payload_;
    std::size_t at_ = 0;
};

std::optional<OutboxEvent> Decode(std::string_view payload) {
    PayloadReader reader(payload);
    OutboxEvent event;
    std::uint64_t fresh = 0;
    std::uint64_t time = 0;
    std::uint64_t session = 0;
    if (!reader.Unsigned(fresh, 1) || !reader.Unsigned(time, 8) || !reader.Unsigned(session, 8) ||
        !reader.Text(event.service) || !reader.Text(event.insertId) ||
        !reader.Text(event.eventType) || !reader.Text(event.body) || !reader.AtEnd() || fresh > 1) {
        return std::nullopt;
    }
    event.freshInsertId = fresh != 0;
    event.timeMs = static_cast<std::int64_t>(time);
    event.sessionId = static_cast<std::int64_t>(session);
    return event;
}

std::string FailureText(std::string_view what, const std::filesystem::path& file) {
    return "cannot " + std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

}  // namespace

std::unique_ptr<OutboxJournal> OutboxJournal::Open(const std::filesystem::path& file) {
    engine::FileDescriptor fd = engine::OpenOwnerOnly(file);
    int locked;
    do {
        locked = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno != EWOULDBLOCK) {
        throw engine::DataFileError(FailureText("lock", file), false);
    }
    std::unique_ptr<OutboxJournal> journal(new OutboxJournal(file, std::move(fd), locked == 0));
    return journal;
}

std::string OutboxJournal::Encode(const OutboxEvent& event) {
    std::string record(kRecordHead, '\0');
    record.reserve(kRecordHead + 17 + 16 + event.service.size() + event.insertId.size() +
                   event.eventType.size() + event.body.size());
    PutUnsigned(record, event.freshInsertId ? 1 : 0, 1);
    PutUnsigned(record, static_cast<std::uint64_t>(event.timeMs), 8);
    PutUnsigned(record, static_cast<std::uint64_t>(event.sessionId), 8);
    PutText(record, event.service);
    PutText(record, event.insertId);
    PutText(record, event.eventType);
    PutText(record, event.body);
    const std::string_view payload = std::string_view(record).substr(kRecordHead);
    std::string head;
    PutUnsigned(head, payload.size(), 4);
    PutUnsigned(head, Checksum(payload), 4);
    record.replace(0, kRecordHead, head);
    return record;
}

std::optional<std::uint64_t> OutboxJournal::Generation() const {
    std::array<char, kHeaderBytes> header{};
    const ssize_t read = ::pread(fd_.Get(), header.data(), header.size(), 0);
    if (read < 0) {
        throw std::runtime_error(FailureText("read the header of", file_));
    }
    if (static_cast<std::size_t>(read) < header.size()) {
        // A header is written whole into an empty file: fewer bytes are one cut short.
        return std::nullopt;
    }
    const std::string_view bytes(header.data(), header.size());
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        throw NotAJournal(file_.string() + " does not start as an outbox journal");
    }
    return GetUnsigned(bytes, kMagic.size(), 8);
}

std::uint64_t OutboxJournal::Size() const {
    const off_t size = ::lseek(fd_.Get(), 0, SEEK_END);
    if (size < 0) {
        throw std::runtime_error(FailureText("measure", file_));
    }
    return static_cast<std::uint64_t>(size);
}

std::uint64_t OutboxJournal::Read(
    std::uint64_t from, std::uint64_t to,
    const std::function<bool(OutboxEvent&&, std::uint64_t end)>& visit) const {
    std::string buffer;
    std::size_t used = 0;       // bytes of buffer already visited
    std::uint64_t read = from;  // the file offset just past the buffer
    bool atEnd = false;
    // True when `need` bytes past `used` are in the buffer, reading more while it can.
    const auto have = [&](std::size_t need) {
        while (buffer.size() - used < need && !atEnd) {
            buffer.erase(0, used);
            used = 0;
            const std::size_t want = std::max(kReadChunk, need - buffer.size());
            const std::size_t room =
                to > read ? static_cast<std::size_t>(std::min<std::uint64_t>(want, to - read)) : 0;
            if (room == 0) {
                atEnd = true;
                break;
            }
            const std::size_t old = buffer.size();
            buffer.resize(old + room);
            const ssize_t got =
                ::pread(fd_.Get(), buffer.data() + old, room, static_cast<off_t>(read));
            if (got < 0) {
                throw std::runtime_error(FailureText("read", file_));
            }
            buffer.resize(old + static_cast<std::size_t>(got));
            read += static_cast<std::uint64_t>(got);
            atEnd = got == 0;
        }
        return buffer.size() - used >= need;
    };
    std::uint64_t at = from;
    while (have(kRecordHead)) {
        const std::string_view head = std::string_view(buffer).substr(used, kRecordHead);
        const auto length = static_cast<std::uint32_t>(GetUnsigned(head, 0, 4));
        const auto checksum = static_cast<std::uint32_t>(GetUnsigned(head, 4, 4));
        if (length > kMaxPayloadBytes || !have(kRecordHead + length)) {
            break;
        }
        const std::string_view payload =
            std::string_view(buffer).substr(used + kRecordHead, length);
        if (Checksum(payload) != checksum) {
            break;
        }
        std::optional<OutboxEvent> event = Decode(payload);
        if (!event) {
            break;
        }
        used += kRecordHead + length;
        const std::uint64_t end = at + kRecordHead + length;
        if (!visit(std::move(*event), end)) {
            return end;
        }
        at = end;
    }
    return at;
}

void OutboxJournal::CutBackTo(std::uint64_t end) {
    if (::ftruncate(fd_.Get(), static_cast<off_t>(end)) != 0) {
        throw std::runtime_error(FailureText("cut back", file_));
    }
    end_ = end;
}

engine::Status OutboxJournal::Append(std::string_view record) {
    if (end_ == 0) {
        std::string header(kMagic);
        PutUnsigned(header, generation_, 8);
        if (engine::Status written = Write(header); !written) {
            return written;
        }
    }
    return Write(record);
}

engine::Status OutboxJournal::Write(std::string_view bytes) {
    const ssize_t written =
        ::pwrite(fd_.Get(), bytes.data(), bytes.size(), static_cast<off_t>(end_));
    if (written == static_cast<ssize_t>(bytes.size())) {
        end_ += bytes.size();
        return {};
    }
    std::string reason = written < 0 ? FailureText("write to", file_)
                                     : "cannot write to " + file_.string() + ": wrote " +
                                           std::to_string(written) + " of " +
                                           std::to_string(bytes.size()) + " bytes";
    // What was written must go: the next record goes where this one began.
    if (written > 0) {
        ::ftruncate(fd_.Get(), static_cast<off_t>(end_));
    }
    return engine::Failure(std::move(reason));
}

void OutboxJournal::Restart(std::uint64_t generation) {
    // Emptied first: a process killed between the two finds no header, which starts a new
    // generation just as well.
    if (::ftruncate(fd_.Get(), 0) != 0) {
        throw std::runtime_error(FailureText("empty", file_));
    }
    end_ = 0;
    generation_ = generation;
    std::string header(kMagic);
    PutUnsigned(header, generation, 8);
    // Not written (a full disk), the header goes first with the next append: end_ stays 0.
    static_cast<void>(Write(header));
}

}  // namespace sdk
