#include "sdk/outbox.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <utility>

#include "engine/log/log.h"
#include "engine/store/corrupt_file.h"

namespace sdk {

namespace {

constexpr int kBusyTimeoutMilliseconds = 250;

// Dropping a little more than the excess at once means a full outbox warns once per hundred
// events instead of once per event.
std::size_t TrimTarget(std::size_t limit) {
    return limit - limit / 100;
}

class DatabaseError : public std::runtime_error {
  public:
    DatabaseError(const std::string& message, int code)
        : std::runtime_error(message), code_(code) {}
    bool IsCorruption() const {
        return (code_ & 0xFF) == SQLITE_NOTADB || (code_ & 0xFF) == SQLITE_CORRUPT;
    }

  private:
    int code_;
};

// Creates the file owner-only before SQLite opens it: SQLite gives its write-ahead log and
// shared-memory index the same permissions. Files left with wider ones are narrowed.
void MakeOwnerOnly(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("Outbox: cannot create " + file.string() + " owner-only");
    }
    ::close(fd);
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path companion = file.string() + suffix;
        if (std::filesystem::exists(companion)) {
            ::chmod(companion.c_str(), 0600);
        }
    }
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text == nullptr
               ? std::string()
               : std::string(text,
                             static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

constexpr const char* kSelectColumns =
    "SELECT seq, service, insert_id, event_type, time_ms, session_id, body, attempts, "
    "last_result FROM events ";

OutboxEvent ReadEvent(sqlite3_stmt* statement) {
    OutboxEvent event;
    event.sequence = sqlite3_column_int64(statement, 0);
    event.service = ColumnText(statement, 1);
    event.insertId = ColumnText(statement, 2);
    event.eventType = ColumnText(statement, 3);
    event.timeMs = sqlite3_column_int64(statement, 4);
    event.sessionId = sqlite3_column_int64(statement, 5);
    event.body = ColumnText(statement, 6);
    event.attempts = sqlite3_column_int(statement, 7);
    event.lastResult = ColumnText(statement, 8);
    return event;
}

}  // namespace

void Outbox::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

Outbox::Outbox(std::filesystem::path file, OutboxLimits limits)
    : file_(std::move(file)), limits_(limits) {}

Outbox::~Outbox() {
    CloseDatabase();
}

std::unique_ptr<Outbox> Outbox::Open(const std::filesystem::path& dataDir, OutboxLimits limits) {
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    if (error) {
        throw std::runtime_error("Outbox: cannot create the data directory " + dataDir.string() +
                                 ": " + error.message());
    }
    std::unique_ptr<Outbox> outbox(new Outbox(dataDir / kFileName, limits));
    MakeOwnerOnly(outbox->file_);
    try {
        outbox->OpenDatabase();
    } catch (const DatabaseError& failure) {
        if (!failure.IsCorruption()) {
            throw;
        }
        outbox->CloseDatabase();
        const auto aside =
            engine::MoveAsideCorruptDatabase(outbox->file_, std::chrono::system_clock::now());
        engine::Log::Error("Outbox: " + outbox->file_.string() +
                           " is not a readable outbox; moved aside as " + aside.string() +
                           " and starting empty");
        MakeOwnerOnly(outbox->file_);
        outbox->OpenDatabase();
    }
    return outbox;
}

void Outbox::OpenDatabase() {
    const int code = sqlite3_open_v2(file_.c_str(), &database_,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        throw DatabaseError("Outbox: cannot open " + file_.string() + ": " + sqlite3_errstr(code),
                            code);
    }
    sqlite3_busy_timeout(database_, kBusyTimeoutMilliseconds);
    // The write-ahead log with normal syncing: a committed append survives the process being
    // killed (the data is in the operating system's hands), and costs no fsync.
    Execute("PRAGMA journal_mode=WAL");
    Execute("PRAGMA synchronous=NORMAL");
    Execute(
        "CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY AUTOINCREMENT, "
        "service TEXT NOT NULL, insert_id TEXT NOT NULL UNIQUE, event_type TEXT NOT NULL, "
        "time_ms INTEGER NOT NULL, session_id INTEGER NOT NULL, body TEXT NOT NULL, "
        "attempts INTEGER NOT NULL DEFAULT 0, last_result TEXT NOT NULL DEFAULT '')");
    Execute("CREATE INDEX IF NOT EXISTS events_by_service ON events(service, seq)");
    Execute("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    insert_ = Prepare(
        "INSERT INTO events(service, insert_id, event_type, time_ms, session_id, body) "
        "VALUES(?, ?, ?, ?, ?, ?) ON CONFLICT(insert_id) DO NOTHING");
    remove_ = Prepare("DELETE FROM events WHERE seq = ? RETURNING service, length(body)");
    LoadTotals();
}

void Outbox::CloseDatabase() {
    insert_.reset();
    remove_.reset();
    if (database_ != nullptr) {
        sqlite3_close_v2(database_);
        database_ = nullptr;
    }
}

void Outbox::Execute(const char* sql) {
    char* message = nullptr;
    const int code = sqlite3_exec(database_, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        const std::string text = message != nullptr ? message : sqlite3_errstr(code);
        sqlite3_free(message);
        throw DatabaseError("Outbox: " + file_.string() + ": " + text, code);
    }
}

Outbox::Statement Outbox::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    const int code =
        sqlite3_prepare_v3(database_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) {
        throw DatabaseError("Outbox: " + file_.string() + ": " + sqlite3_errmsg(database_), code);
    }
    return Statement(statement);
}

void Outbox::LogFailure(std::string_view what) const {
    engine::Log::Error("Outbox: " + std::string(what) + " failed in " + file_.string() + ": " +
                       sqlite3_errmsg(database_));
}

void Outbox::LoadTotals() {
    totals_.clear();
    const Statement sum = Prepare(
        "SELECT service, count(*), coalesce(sum(length(body)), 0) FROM events GROUP BY "
        "service");
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(sum.get())) == SQLITE_ROW) {
        totals_[ColumnText(sum.get(), 0)] = {
            static_cast<std::size_t>(sqlite3_column_int64(sum.get(), 1)),
            static_cast<std::size_t>(sqlite3_column_int64(sum.get(), 2))};
    }
    if (code != SQLITE_DONE) {
        throw DatabaseError(
            "Outbox: cannot read " + file_.string() + ": " + sqlite3_errmsg(database_), code);
    }
}

bool Outbox::Append(const OutboxEvent& event) {
    const std::lock_guard lock(mutex_);
    sqlite3_stmt* insert = insert_.get();
    sqlite3_reset(insert);
    BindText(insert, 1, event.service);
    BindText(insert, 2, event.insertId);
    BindText(insert, 3, event.eventType);
    sqlite3_bind_int64(insert, 4, event.timeMs);
    sqlite3_bind_int64(insert, 5, event.sessionId);
    BindText(insert, 6, event.body);
    if (sqlite3_step(insert) != SQLITE_DONE) {
        LogFailure("appending the " + event.service + " event '" + event.eventType + "'");
        sqlite3_reset(insert);
        return false;
    }
    sqlite3_reset(insert);
    if (sqlite3_changes(database_) == 0) {
        return true;  // an event handed over again: the outbox holds it already
    }
    Totals& totals = totals_[event.service];
    ++totals.events;
    totals.bytes += event.body.size();
    if (totals.events > limits_.maxEvents || totals.bytes > limits_.maxBytes) {
        Trim(event.service);
    }
    return true;
}

void Outbox::Trim(std::string_view service) {
    try {
        // Other processes may have added or uploaded events: count again before dropping.
        LoadTotals();
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
        return;
    }
    const Totals totals = totals_[std::string(service)];
    if (totals.events <= limits_.maxEvents && totals.bytes <= limits_.maxBytes) {
        return;
    }
    const std::size_t keepEvents = TrimTarget(limits_.maxEvents);
    const std::size_t keepBytes = TrimTarget(limits_.maxBytes);
    const Statement oldest =
        Prepare("SELECT seq, length(body) FROM events WHERE service = ? ORDER BY seq");
    BindText(oldest.get(), 1, service);
    std::size_t dropped = 0;
    std::size_t droppedBytes = 0;
    std::int64_t lastDropped = -1;
    while ((totals.events - dropped > keepEvents || totals.bytes - droppedBytes > keepBytes) &&
           sqlite3_step(oldest.get()) == SQLITE_ROW) {
        lastDropped = sqlite3_column_int64(oldest.get(), 0);
        droppedBytes += static_cast<std::size_t>(sqlite3_column_int64(oldest.get(), 1));
        ++dropped;
    }
    if (lastDropped < 0) {
        return;
    }
    const Statement drop = Prepare("DELETE FROM events WHERE service = ? AND seq <= ?");
    BindText(drop.get(), 1, service);
    sqlite3_bind_int64(drop.get(), 2, lastDropped);
    if (sqlite3_step(drop.get()) != SQLITE_DONE) {
        LogFailure("dropping the oldest " + std::string(service) + " events");
        return;
    }
    Totals& kept = totals_[std::string(service)];
    kept.events -= dropped;
    kept.bytes -= droppedBytes;
    engine::Log::Warning("Outbox: the " + std::string(service) + " outbox in " + file_.string() +
                         " is over its limit of " + std::to_string(limits_.maxEvents) +
                         " events or " + std::to_string(limits_.maxBytes) + " bytes; dropped the " +
                         std::to_string(dropped) + " oldest events");
}

std::vector<OutboxEvent> Outbox::Oldest(std::string_view service, std::size_t maxCount,
                                        std::size_t maxBytes) {
    const std::lock_guard lock(mutex_);
    std::vector<OutboxEvent> events;
    const Statement select =
        Prepare((std::string(kSelectColumns) + "WHERE service = ? ORDER BY seq LIMIT ?").c_str());
    BindText(select.get(), 1, service);
    sqlite3_bind_int64(select.get(), 2, static_cast<sqlite3_int64>(maxCount));
    std::size_t bytes = 0;
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        OutboxEvent event = ReadEvent(select.get());
        if (!events.empty() && bytes + event.body.size() > maxBytes) {
            break;
        }
        bytes += event.body.size();
        events.push_back(std::move(event));
    }
    return events;
}

bool Outbox::Begin(std::string_view what) {
    if (sqlite3_exec(database_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        LogFailure(what);
        return false;
    }
    return true;
}

bool Outbox::Remove(const std::vector<std::int64_t>& sequences) {
    const std::lock_guard lock(mutex_);
    if (!Begin("removing uploaded events")) {
        return false;
    }
    sqlite3_stmt* remove = remove_.get();
    for (const std::int64_t sequence : sequences) {
        sqlite3_reset(remove);
        sqlite3_bind_int64(remove, 1, sequence);
        while (sqlite3_step(remove) == SQLITE_ROW) {
            auto found = totals_.find(ColumnText(remove, 0));
            if (found != totals_.end() && found->second.events > 0) {
                --found->second.events;
                const auto bytes = static_cast<std::size_t>(sqlite3_column_int64(remove, 1));
                found->second.bytes -= std::min(bytes, found->second.bytes);
            }
        }
    }
    sqlite3_reset(remove);
    if (sqlite3_exec(database_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        LogFailure("removing uploaded events");
        sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
        LoadTotals();
        return false;
    }
    return true;
}

void Outbox::NoteAttempt(const std::vector<std::int64_t>& sequences, std::string_view result) {
    const std::lock_guard lock(mutex_);
    const Statement note =
        Prepare("UPDATE events SET attempts = attempts + 1, last_result = ? WHERE seq = ?");
    if (!Begin("noting an upload attempt")) {
        return;
    }
    for (const std::int64_t sequence : sequences) {
        sqlite3_reset(note.get());
        BindText(note.get(), 1, result);
        sqlite3_bind_int64(note.get(), 2, sequence);
        sqlite3_step(note.get());
    }
    if (sqlite3_exec(database_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        LogFailure("noting an upload attempt");
        sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

std::size_t Outbox::Count(std::string_view service) {
    const std::lock_guard lock(mutex_);
    const auto found = totals_.find(service);
    return found == totals_.end() ? 0 : found->second.events;
}

std::vector<OutboxEvent> Outbox::All() {
    const std::lock_guard lock(mutex_);
    std::vector<OutboxEvent> events;
    const Statement select = Prepare((std::string(kSelectColumns) + "ORDER BY seq").c_str());
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        events.push_back(ReadEvent(select.get()));
    }
    return events;
}

std::optional<std::string> Outbox::GetValue(std::string_view key) {
    const std::lock_guard lock(mutex_);
    const Statement select = Prepare("SELECT value FROM meta WHERE key = ?");
    BindText(select.get(), 1, key);
    if (sqlite3_step(select.get()) != SQLITE_ROW) {
        return std::nullopt;
    }
    return ColumnText(select.get(), 0);
}

bool Outbox::SetValue(std::string_view key, std::string_view value) {
    const std::lock_guard lock(mutex_);
    const Statement upsert = Prepare(
        "INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET "
        "value = excluded.value");
    BindText(upsert.get(), 1, key);
    BindText(upsert.get(), 2, value);
    if (sqlite3_step(upsert.get()) != SQLITE_DONE) {
        LogFailure("storing the value '" + std::string(key) + "'");
        return false;
    }
    return true;
}

std::string Outbox::GetOrSetValue(std::string_view key, std::string_view value) {
    {
        const std::lock_guard lock(mutex_);
        const Statement insert = Prepare("INSERT OR IGNORE INTO meta(key, value) VALUES(?, ?)");
        BindText(insert.get(), 1, key);
        BindText(insert.get(), 2, value);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            LogFailure("storing the value '" + std::string(key) + "'");
        }
    }
    return GetValue(key).value_or(std::string(value));
}

}  // namespace sdk
