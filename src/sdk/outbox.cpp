#include "sdk/outbox.h"

#include <chrono>
#include <stdexcept>
#include <utility>

#include "engine/log/log.h"
#include "engine/store/corrupt_file.h"
#include "engine/store/data_file.h"

namespace sdk {

namespace {

using engine::sqlite::Database;
using engine::sqlite::Error;
using engine::sqlite::Statement;
using engine::sqlite::Transaction;

constexpr int kBusyTimeoutMilliseconds = 250;

// Dropping a little more than the excess at once means a full outbox warns once per hundred
// events instead of once per event.
std::size_t TrimTarget(std::size_t limit) {
    return limit - limit / 100;
}

constexpr const char* kSelectColumns =
    "SELECT seq, service, insert_id, event_type, time_ms, session_id, body, attempts, "
    "last_result FROM events ";

OutboxEvent ReadEvent(const Statement& statement) {
    OutboxEvent event;
    event.sequence = statement.Integer(0);
    event.service = statement.Text(1);
    event.insertId = statement.Text(2);
    event.eventType = statement.Text(3);
    event.timeMs = statement.Integer(4);
    event.sessionId = statement.Integer(5);
    event.body = statement.Text(6);
    event.attempts = static_cast<int>(statement.Integer(7));
    event.lastResult = statement.Text(8);
    return event;
}

// The file opened as a database but holds something other than an outbox.
class NotAnOutbox : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A statement the outbox's tables must support; one that does not compile means they are
// another program's.
Statement PrepareForOutbox(Database& database, const std::string& sql, bool persistent = false) {
    try {
        return database.Prepare(sql, persistent);
    } catch (const Error& error) {
        if (error.IsSchemaMismatch()) {
            throw NotAnOutbox(std::string("its tables are not an outbox's: ") + error.what());
        }
        throw;
    }
}

// Throws NotAnOutbox unless the tables, as SQLite reads them (with any write-ahead log
// applied), are an outbox's or there are none yet: an events table of the outbox's columns.
// Other tables (SQLite's own, a later version's) are left alone; an outbox made by an earlier
// version may lack the meta table, which is then added.
void CheckTables(Database& database) {
    Statement tables = database.Prepare("SELECT name FROM sqlite_schema WHERE type = 'table'");
    std::string names;
    bool hasEvents = false;
    bool hasMeta = false;
    while (tables.Step("reading the tables")) {
        const std::string name = tables.Text(0);
        names += (names.empty() ? "" : ", ") + name;
        hasEvents = hasEvents || name == "events";
        hasMeta = hasMeta || name == "meta";
    }
    if (names.empty()) {
        return;
    }
    if (!hasEvents) {
        throw NotAnOutbox("its tables are not an outbox's: " + names);
    }
    PrepareForOutbox(database, std::string(kSelectColumns) + "LIMIT 0");
    if (hasMeta) {
        PrepareForOutbox(database, "SELECT key, value FROM meta LIMIT 0");
    }
}

}  // namespace

Outbox::Outbox(std::filesystem::path file, OutboxLimits limits)
    : file_(std::move(file)), limits_(limits) {}

Outbox::~Outbox() {
    ReportLossAtClose();
    CloseDatabase();
}

// What is not in the file when the outbox closes is gone with the process: a last try for
// the held events, then one warning counting what is lost.
void Outbox::ReportLossAtClose() {
    const std::lock_guard lock(mutex_);
    std::size_t lost = 0;
    if (inMemory_) {
        for (const auto& [service, counted] : totals_) {
            lost += counted.events;
        }
    } else if (database_) {
        WriteHeld();
        lost = held_.size();
    }
    if (lost > 0) {
        const bool one = lost == 1;
        engine::Log::Warning("Outbox: " + std::to_string(lost) + (one ? " event " : " events ") +
                             (inMemory_ ? "kept" : "held") + " in memory could not be written to " +
                             file_.string() + (one ? " and is" : " and are") +
                             " lost with this run");
    }
}

std::unique_ptr<Outbox> Outbox::Open(const std::filesystem::path& dataDir, OutboxLimits limits) {
    std::unique_ptr<Outbox> outbox(new Outbox(dataDir / kFileName, limits));
    try {
        engine::CreateDataDirectory(dataDir);
    } catch (const std::exception& error) {
        outbox->OpenInMemory(error.what());
        return outbox;
    }
    outbox->OpenFile();
    return outbox;
}

// Opens the file, or else sends the outbox to memory with a warning. Only a file shown to be
// unusable is moved aside; any other failure to open it leaves it where it is.
void Outbox::OpenFile() {
    // A second try after moving aside whatever made the first one fail.
    for (int attempt = 0;; ++attempt) {
        std::string unusable;
        try {
            // Made owner-only before SQLite opens it: its write-ahead log and shared-memory
            // index take the same permissions.
            engine::OpenOwnerOnly(file_);
            OpenDatabase(Database::Mode::ReadWrite);
            return;
        } catch (const engine::DataFileError& error) {
            CloseDatabase();
            if (!error.Occupied()) {
                OpenInMemory(error.what());
                return;
            }
            unusable = error.what();
        } catch (const NotAnOutbox& error) {
            CloseUnread();
            unusable = error.what();
        } catch (const Error& error) {
            if (!error.IsCorruption()) {
                CloseDatabase();
                OpenInMemory(error.what());
                return;
            }
            CloseUnread();
            unusable = error.what();
        }
        if (attempt > 0) {
            OpenInMemory(unusable);
            return;
        }
        try {
            const auto aside =
                engine::MoveAsideCorruptDatabase(file_, std::chrono::system_clock::now());
            engine::Log::Error("Outbox: " + file_.string() +
                               " is not a readable outbox; moved aside as " + aside.string() +
                               " and starting empty (" + unusable + ")");
        } catch (const std::exception& error) {
            OpenInMemory(unusable + "; " + error.what());
            return;
        }
    }
}

void Outbox::OpenInMemory(const std::string& reason) {
    CloseDatabase();
    inMemory_ = true;
    engine::Log::Warning("Outbox: cannot keep events in " + file_.string() + ": " + reason +
                         "; keeping them in memory for this run (at most " +
                         std::to_string(limits_.maxEvents) + " events or " +
                         std::to_string(limits_.maxBytes) + " bytes per service)");
    OpenDatabase(Database::Mode::Memory);
}

void Outbox::OpenDatabase(Database::Mode mode) {
    Database& database = database_.emplace(file_, mode);
    database.SetBusyTimeout(kBusyTimeoutMilliseconds);
    // Before anything is written: a file moved aside keeps its bytes and its write-ahead log.
    CheckTables(database);
    if (mode == Database::Mode::ReadWrite) {
        // The write-ahead log with normal syncing: a committed append survives the process
        // being killed (the data is in the operating system's hands), and costs no fsync.
        database.Execute("PRAGMA journal_mode=WAL");
        database.Execute("PRAGMA synchronous=NORMAL");
    }
    database.Execute(
        "CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY AUTOINCREMENT, "
        "service TEXT NOT NULL, insert_id TEXT NOT NULL UNIQUE, event_type TEXT NOT NULL, "
        "time_ms INTEGER NOT NULL, session_id INTEGER NOT NULL, body TEXT NOT NULL, "
        "attempts INTEGER NOT NULL DEFAULT 0, last_result TEXT NOT NULL DEFAULT '')");
    database.Execute("CREATE INDEX IF NOT EXISTS events_by_service ON events(service, seq)");
    database.Execute("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    // The upsert needs insert_id to be unique: an events table without that is not ours.
    insert_ = PrepareForOutbox(
        database,
        "INSERT INTO events(service, insert_id, event_type, time_ms, session_id, body) "
        "VALUES(?, ?, ?, ?, ?, ?) ON CONFLICT(insert_id) DO NOTHING",
        true);
    remove_ =
        database.Prepare("DELETE FROM events WHERE seq = ? RETURNING service, length(body)", true);
    LoadTotals();
}

void Outbox::CloseUnread() {
    if (database_) {
        // A write-ahead log that is not the file's own must go aside with it, not into it.
        database_->KeepWriteAheadLogOnClose();
    }
    CloseDatabase();
}

void Outbox::CloseDatabase() {
    insert_ = {};
    remove_ = {};
    database_.reset();
}

void Outbox::LogFailure(std::string_view what, const std::exception& error) const {
    engine::Log::Error("Outbox: " + std::string(what) + " failed in " + file_.string() + ": " +
                       error.what());
}

void Outbox::LoadTotals() {
    std::map<std::string, Totals, std::less<>> totals;
    Statement sum = database_->Prepare(
        "SELECT service, count(*), coalesce(sum(length(body)), 0) FROM events GROUP BY "
        "service");
    while (sum.Step("reading " + file_.string())) {
        totals[sum.Text(0)] = {static_cast<std::size_t>(sum.Integer(1)),
                               static_cast<std::size_t>(sum.Integer(2))};
    }
    totals_ = std::move(totals);
}

bool Outbox::Append(const OutboxEvent& event) {
    const std::lock_guard lock(mutex_);
    WriteHeld();
    if (!held_.empty()) {
        // Nothing overtakes the held events: the file sees them in the order they came.
        Hold(event, {});
        return true;
    }
    try {
        Insert(event);
    } catch (const Error& error) {
        Hold(event, error.what());
        return true;
    }
    Totals& totals = totals_[event.service];
    if (totals.events > limits_.maxEvents || totals.bytes > limits_.maxBytes) {
        Trim(event.service);
    }
    return true;
}

void Outbox::Insert(const OutboxEvent& event) {
    insert_.Bind(1, event.service)
        .Bind(2, event.insertId)
        .Bind(3, event.eventType)
        .Bind(4, event.timeMs)
        .Bind(5, event.sessionId)
        .Bind(6, event.body)
        .Run("appending the " + event.service + " event '" + event.eventType + "'");
    if (database_->Changes() == 0) {
        return;  // an event handed over again: the outbox holds it already
    }
    Totals& totals = totals_[event.service];
    ++totals.events;
    totals.bytes += event.body.size();
}

void Outbox::Hold(const OutboxEvent& event, const std::string& reason) {
    if (held_.empty()) {
        engine::Log::Warning("Outbox: cannot write to " + file_.string() + ": " + reason +
                             "; holding events in memory (at most " +
                             std::to_string(limits_.maxEvents) + " events or " +
                             std::to_string(limits_.maxBytes) + " bytes) until it can be written");
    }
    held_.push_back(event);
    heldBytes_ += event.body.size();
    if (held_.size() <= limits_.maxEvents && heldBytes_ <= limits_.maxBytes) {
        return;
    }
    std::size_t dropped = 0;
    while (!held_.empty() && (held_.size() > TrimTarget(limits_.maxEvents) ||
                              heldBytes_ > TrimTarget(limits_.maxBytes))) {
        heldBytes_ -= held_.front().body.size();
        held_.pop_front();
        ++dropped;
    }
    engine::Log::Warning("Outbox: the events held in memory for " + file_.string() +
                         " are over the limit of " + std::to_string(limits_.maxEvents) +
                         " events or " + std::to_string(limits_.maxBytes) + " bytes; dropped the " +
                         std::to_string(dropped) + " oldest events");
}

void Outbox::WriteHeld() {
    if (held_.empty()) {
        return;
    }
    const auto totals = totals_;
    try {
        Transaction transaction(*database_, "writing the events held in memory");
        for (const OutboxEvent& event : held_) {
            Insert(event);
        }
        transaction.Commit();
    } catch (const Error&) {
        // Still no room: they stay held, and the warning already given stands.
        totals_ = totals;
        return;
    }
    engine::Log::Info("Outbox: wrote the " + std::to_string(held_.size()) +
                      " events held in memory to " + file_.string());
    held_.clear();
    heldBytes_ = 0;
    // Trim counts again into totals_, so the services over their limits are listed first.
    std::vector<std::string> over;
    for (const auto& [service, counted] : totals_) {
        if (counted.events > limits_.maxEvents || counted.bytes > limits_.maxBytes) {
            over.push_back(service);
        }
    }
    for (const std::string& service : over) {
        Trim(service);
    }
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
    std::size_t dropped = 0;
    std::size_t droppedBytes = 0;
    try {
        Statement oldest = database_->Prepare(
            "SELECT seq, length(body) FROM events WHERE service = ? ORDER BY seq");
        oldest.Bind(1, service);
        std::int64_t lastDropped = -1;
        while ((totals.events - dropped > keepEvents || totals.bytes - droppedBytes > keepBytes) &&
               oldest.Step("finding the oldest events")) {
            lastDropped = oldest.Integer(0);
            droppedBytes += static_cast<std::size_t>(oldest.Integer(1));
            ++dropped;
        }
        if (lastDropped < 0) {
            return;
        }
        database_->Prepare("DELETE FROM events WHERE service = ? AND seq <= ?")
            .Bind(1, service)
            .Bind(2, lastDropped)
            .Run("deleting them");
    } catch (const Error& error) {
        LogFailure("dropping the oldest " + std::string(service) + " events", error);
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
    WriteHeld();
    std::vector<OutboxEvent> events;
    try {
        Statement select = database_->Prepare(std::string(kSelectColumns) +
                                              "WHERE service = ? ORDER BY seq LIMIT ?");
        select.Bind(1, service).Bind(2, static_cast<std::int64_t>(maxCount));
        std::size_t bytes = 0;
        while (select.Step("reading the oldest events")) {
            OutboxEvent event = ReadEvent(select);
            if (!events.empty() && bytes + event.body.size() > maxBytes) {
                break;
            }
            bytes += event.body.size();
            events.push_back(std::move(event));
        }
    } catch (const Error& error) {
        LogFailure("reading the oldest " + std::string(service) + " events", error);
    }
    return events;
}

bool Outbox::Remove(const std::vector<std::int64_t>& sequences) {
    const std::lock_guard lock(mutex_);
    const auto totals = totals_;
    try {
        Transaction transaction(*database_, "starting");
        for (const std::int64_t sequence : sequences) {
            remove_.Bind(1, sequence);
            while (remove_.Step("deleting")) {
                auto found = totals_.find(remove_.Text(0));
                if (found != totals_.end() && found->second.events > 0) {
                    --found->second.events;
                    const auto bytes = static_cast<std::size_t>(remove_.Integer(1));
                    found->second.bytes -= std::min(bytes, found->second.bytes);
                }
            }
            remove_.Reset();
        }
        transaction.Commit();
    } catch (const Error& error) {
        remove_.Reset();
        totals_ = totals;
        LogFailure("removing uploaded events", error);
        return false;
    }
    return true;
}

void Outbox::NoteAttempt(const std::vector<std::int64_t>& sequences, std::string_view result) {
    const std::lock_guard lock(mutex_);
    try {
        Statement note = database_->Prepare(
            "UPDATE events SET attempts = attempts + 1, last_result = ? WHERE seq = ?");
        Transaction transaction(*database_, "starting");
        for (const std::int64_t sequence : sequences) {
            note.Bind(1, result).Bind(2, sequence).Run("noting");
        }
        transaction.Commit();
    } catch (const Error& error) {
        LogFailure("noting an upload attempt", error);
    }
}

std::size_t Outbox::Count(std::string_view service) {
    const std::lock_guard lock(mutex_);
    const auto found = totals_.find(service);
    std::size_t count = found == totals_.end() ? 0 : found->second.events;
    for (const OutboxEvent& event : held_) {
        count += event.service == service ? 1 : 0;
    }
    return count;
}

std::vector<OutboxEvent> Outbox::All() {
    const std::lock_guard lock(mutex_);
    std::vector<OutboxEvent> events;
    try {
        Statement select = database_->Prepare(std::string(kSelectColumns) + "ORDER BY seq");
        while (select.Step("reading every event")) {
            events.push_back(ReadEvent(select));
        }
    } catch (const Error& error) {
        LogFailure("reading every event", error);
    }
    // Held events have no sequence yet; they come after every written one.
    events.insert(events.end(), held_.begin(), held_.end());
    return events;
}

void Outbox::ForEach(const std::function<void(const OutboxEvent&)>& visit) {
    const std::lock_guard lock(mutex_);
    try {
        Statement select = database_->Prepare(std::string(kSelectColumns) + "ORDER BY seq");
        while (select.Step("reading every event")) {
            visit(ReadEvent(select));
        }
    } catch (const Error& error) {
        LogFailure("reading every event", error);
    }
    for (const OutboxEvent& event : held_) {
        visit(event);
    }
}

std::optional<std::string> Outbox::GetValue(std::string_view key) {
    const std::lock_guard lock(mutex_);
    try {
        Statement select = database_->Prepare("SELECT value FROM meta WHERE key = ?");
        if (select.Bind(1, key).Step("reading")) {
            return select.Text(0);
        }
    } catch (const Error& error) {
        LogFailure("reading the value '" + std::string(key) + "'", error);
    }
    return std::nullopt;
}

bool Outbox::SetValue(std::string_view key, std::string_view value) {
    const std::lock_guard lock(mutex_);
    try {
        database_
            ->Prepare(
                "INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET "
                "value = excluded.value")
            .Bind(1, key)
            .Bind(2, value)
            .Run("writing");
    } catch (const Error& error) {
        LogFailure("storing the value '" + std::string(key) + "'", error);
        return false;
    }
    return true;
}

std::string Outbox::GetOrSetValue(std::string_view key, std::string_view value) {
    {
        const std::lock_guard lock(mutex_);
        try {
            database_->Prepare("INSERT OR IGNORE INTO meta(key, value) VALUES(?, ?)")
                .Bind(1, key)
                .Bind(2, value)
                .Run("writing");
        } catch (const Error& error) {
            LogFailure("storing the value '" + std::string(key) + "'", error);
        }
    }
    return GetValue(key).value_or(std::string(value));
}

}  // namespace sdk
