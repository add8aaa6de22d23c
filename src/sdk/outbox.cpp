#include "bimbop/sdk/outbox.h"

#include <chrono>
#include <stdexcept>
#include <utility>

#include "bimbop/engine/log/log.h"
#include "engine/store/corrupt_file.h"
#include "engine/store/data_file.h"
#include "sdk/outbox_journal.h"
#include "sdk/outbox_layout.h"

namespace sdk {

namespace {

using engine::sqlite::Database;
using engine::sqlite::Error;
using engine::sqlite::Statement;
using engine::sqlite::Transaction;

constexpr int kBusyTimeoutMilliseconds = 250;
// Events dropped per delete while trimming: readers wait at most for one such delete.
constexpr std::int64_t kTrimChunk = 32;
// Checkpoint passes that shorten a long log before the moves wait for its last pages.
constexpr int kCatchUpPasses = 8;
constexpr std::int64_t kShortTailPages = 64;

// Dropping a little more than the excess at once means a full outbox warns once per hundred
// events instead of once per event.
std::size_t TrimTarget(std::size_t limit) {
    // A limit of 10000 gives 9900, so the 10001st event causes 101 to be dropped. Below 100 the
    // division gives 0 and the target is the limit itself.
    return limit - limit / 100;
}

// ReadEvent takes these columns by position, so the order here and the indexes there must change
// together. The trailing space lets callers append their own clause.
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
    if (upkeep_) {
        upkeep_->Stop();
    }
    ReportLossAtClose();
    checkpointer_.reset();
    CloseDatabase();
}

// What is neither in the journal nor in the file when the outbox closes is gone with the
// process: a last try for the held events, then one warning counting what is lost. The
// journal's records are moved, and the journal emptied when they all are.
void Outbox::ReportLossAtClose() {
    const std::lock_guard lock(mutex_);
    std::size_t lost = 0;
    if (inMemory_) {
        for (const auto& [service, counted] : totals_) {
            lost += counted.events;
        }
    } else if (database_) {
        WriteHeld();
        if (MoveJournal()) {
            RestartJournalIfMoved(OutboxJournal::kHeaderBytes + 1);
        }
        const std::lock_guard state(stateMutex_);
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

std::unique_ptr<Outbox> Outbox::Open(const std::filesystem::path& dataDir, OutboxLimits limits,
                                     UpkeepRunner upkeep) {
    std::unique_ptr<Outbox> outbox(new Outbox(dataDir / kFileName, limits));
    try {
        engine::CreateDataDirectory(dataDir);
    } catch (const std::exception& error) {
        outbox->OpenInMemory(error.what());
    }
    if (!outbox->inMemory_) {
        outbox->OpenFile();
    }
    if (!outbox->inMemory_) {
        outbox->OpenJournal();
    }
    if (upkeep == UpkeepRunner::OwnThread) {
        Outbox* self = outbox.get();
        outbox->upkeep_ = std::make_unique<UpkeepThread>([self] {
            self->Maintain();
            // Appends came while it copied or moved: once they pause, another pass lets the
            // log start again from its beginning, and moves what came meanwhile.
            return self->logBehind_.load() || self->JournalPending();
        });
        // An outbox left over its limits (or with a long log) by an earlier run.
        outbox->upkeep_->Request();
    }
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
    journal_.reset();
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
        // Checkpoints are the upkeep's, on its own connection: here the hook only tells it
        // when the log has grown (installing it also ends SQLite's automatic checkpoint).
        database.Execute("PRAGMA wal_autocheckpoint=0");
        database.SetWalCommitHook(&Outbox::OnWalCommit, this);
    }
    try {
        PrepareOutboxLayout(database);
    } catch (const Error& error) {
        if (error.IsSchemaMismatch()) {
            throw NotAnOutbox(std::string("its tables are not an outbox's: ") + error.what());
        }
        throw;
    }
    // The sequence goes on from the highest ever given, so none is given twice.
    insert_ = PrepareForOutbox(
        database,
        "INSERT INTO events(seq, service, insert_id, event_type, time_ms, session_id, body, "
        "id_given) VALUES(1 + max(coalesce((SELECT max(seq) FROM events), 0), "
        "coalesce((SELECT CAST(value AS INTEGER) FROM meta WHERE key = '" +
            std::string(kLastSequenceKey) + "'), 0)), ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
        true);
    remove_ = database.Prepare(
        "DELETE FROM events WHERE seq = ? RETURNING service, length(CAST(body AS BLOB))", true);
    dataVersion_ = database.Prepare("PRAGMA data_version", true);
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
    dataVersion_ = {};
    database_.reset();
}

void Outbox::LogFailure(std::string_view what, const std::exception& error) const {
    engine::Log::Error("Outbox: " + std::string(what) + " failed in " + file_.string() + ": " +
                       error.what());
}

void Outbox::LoadTotals() {
    std::map<std::string, Totals, std::less<>> totals;
    // One read transaction, so that the version read belongs to the rows counted.
    database_->Execute("BEGIN");
    try {
        dataVersion_.Step("reading the data version of " + file_.string());
        const std::int64_t version = dataVersion_.Integer(0);
        dataVersion_.Reset();
        Statement sum = database_->Prepare(
            "SELECT service, count(*), coalesce(sum(length(CAST(body AS BLOB))), 0) FROM events "
            "GROUP BY service");
        while (sum.Step("reading " + file_.string())) {
            totals[sum.Text(0)] = {static_cast<std::size_t>(sum.Integer(1)),
                                   static_cast<std::size_t>(sum.Integer(2))};
        }
        database_->Execute("COMMIT");
        countedVersion_ = version;
    } catch (const Error&) {
        dataVersion_.Reset();
        database_->RollBackQuietly();
        throw;
    }
    const std::lock_guard state(stateMutex_);
    totals_ = std::move(totals);
}

void Outbox::OnWalCommit(void* outbox, int walPages) {
    auto* self = static_cast<Outbox*>(outbox);
    self->walPages_.store(walPages);
    // Once per kCheckpointPages added: a checkpoint under way keeps the log from starting
    // again, so asking after every append would keep it from ever doing so.
    const int checked = self->checkpointedPages_.load();
    const bool grown =
        walPages < checked ? walPages >= kCheckpointPages : walPages - checked >= kCheckpointPages;
    if (grown) {
        self->RequestUpkeep();
    }
}

void Outbox::RequestUpkeep() {
    if (upkeep_) {
        upkeep_->Request();
    }
}

bool Outbox::OverLimits(const Totals& totals) const {
    return totals.events > limits_.maxEvents || totals.bytes > limits_.maxBytes;
}

bool Outbox::Append(const OutboxEvent& event) {
    if (!journal_ || !journal_->Owner()) {
        return AppendToFile(event);
    }
    const std::string record = OutboxJournal::Encode(event);
    bool wake = false;
    {
        const std::lock_guard state(stateMutex_);
        if (!WriteHeldToJournal()) {
            // Nothing overtakes the held events: the journal sees them in the order they came.
            Hold(event, {});
            return true;
        }
        if (JournalFull()) {
            Hold(event, "it holds " + std::to_string(journal_->End() - journalMovedTo_) +
                            " bytes of events not yet moved into " + file_.string());
            return true;
        }
        if (engine::Status appended = journal_->Append(record); !appended) {
            Hold(event, appended.error());
            return true;
        }
        // The upkeep, idle until now, moves it; while records wait it comes back by itself.
        wake = journalEntries_.empty();
        journalEntries_.push_back({journal_->End(), event.service, event.body.size()});
        Totals& waiting = journalTotals_[event.service];
        ++waiting.events;
        waiting.bytes += event.body.size();
    }
    if (wake) {
        RequestUpkeep();
    }
    return true;
}

// Without a journal of its own the append goes into the file, after the journal's records.
bool Outbox::AppendToFile(const OutboxEvent& event) {
    const std::lock_guard lock(mutex_);
    WriteHeld();
    {
        const std::lock_guard state(stateMutex_);
        if (!held_.empty()) {
            // Nothing overtakes the held events: the file sees them in the order they came.
            Hold(event, {});
            return true;
        }
    }
    MoveJournal();
    bool written = false;
    try {
        written = Insert(event);
    } catch (const Error& error) {
        const std::lock_guard state(stateMutex_);
        Hold(event, error.what());
        return true;
    }
    const std::lock_guard state(stateMutex_);
    Totals& totals = totals_[event.service];
    if (written) {
        ++totals.events;
        totals.bytes += event.body.size();
    }
    if (OverLimits(totals)) {
        RequestUpkeep();
    }
    return true;
}

// True when a row was written: an event handed over again is not.
bool Outbox::Insert(const OutboxEvent& event) {
    insert_.Bind(1, event.service)
        .Bind(2, event.insertId)
        .Bind(3, event.eventType)
        .Bind(4, event.timeMs)
        .Bind(5, event.sessionId)
        .Bind(6, event.body)
        .Bind(7, std::int64_t{event.freshInsertId ? 0 : 1})
        .Run("appending the " + event.service + " event '" + event.eventType + "'");
    // An event handed over again changes nothing: the outbox holds it already.
    return database_->Changes() > 0;
}

void Outbox::AddTotals(const std::map<std::string, Totals, std::less<>>& added) {
    const std::lock_guard state(stateMutex_);
    for (const auto& [service, counted] : added) {
        Totals& totals = totals_[service];
        totals.events += counted.events;
        totals.bytes += counted.bytes;
    }
}

void Outbox::Hold(const OutboxEvent& event, const std::string& reason) {
    if (held_.empty()) {
        const bool journal = journal_ && journal_->Owner();
        engine::Log::Warning(
            "Outbox: cannot write to " + (journal ? journal_->Path() : file_).string() + ": " +
            reason + "; holding events in memory (at most " + std::to_string(limits_.maxEvents) +
            " events or " + std::to_string(limits_.maxBytes) + " bytes) until it can be written");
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

// Caller holds mutex_: the held events go to the journal when there is one of this process's
// own, else into the file.
void Outbox::WriteHeld() {
    if (journal_ && journal_->Owner()) {
        bool written = false;
        {
            const std::lock_guard state(stateMutex_);
            written = !held_.empty() && WriteHeldToJournal();
        }
        if (written) {
            RequestUpkeep();
        }
        return;
    }
    WriteHeldToFile();
}

// Caller holds stateMutex_. True when nothing is held any more.
bool Outbox::WriteHeldToJournal() {
    if (held_.empty()) {
        return true;
    }
    if (JournalFull()) {
        return false;
    }
    const std::size_t count = held_.size();
    while (!held_.empty()) {
        const OutboxEvent& event = held_.front();
        const std::string record = OutboxJournal::Encode(event);
        if (!journal_->Append(record)) {
            return false;
        }
        journalEntries_.push_back({journal_->End(), event.service, event.body.size()});
        Totals& waiting = journalTotals_[event.service];
        ++waiting.events;
        waiting.bytes += event.body.size();
        heldBytes_ -= event.body.size();
        held_.pop_front();
    }
    engine::Log::Info("Outbox: wrote the " + std::to_string(count) + " events held in memory to " +
                      journal_->Path().string());
    return true;
}

void Outbox::WriteHeldToFile() {
    std::deque<OutboxEvent> held;
    {
        const std::lock_guard state(stateMutex_);
        if (held_.empty()) {
            return;
        }
        held = held_;
    }
    std::map<std::string, Totals, std::less<>> written;
    try {
        Transaction transaction(*database_, "writing the events held in memory");
        for (const OutboxEvent& event : held) {
            if (Insert(event)) {
                ++written[event.service].events;
                written[event.service].bytes += event.body.size();
            }
        }
        transaction.Commit();
    } catch (const Error&) {
        // Still no room: they stay held, and the warning already given stands.
        return;
    }
    AddTotals(written);
    engine::Log::Info("Outbox: wrote the " + std::to_string(held.size()) +
                      " events held in memory to " + file_.string());
    {
        const std::lock_guard state(stateMutex_);
        held_.clear();
        heldBytes_ = 0;
    }
    RequestUpkeep();
}

void Outbox::Maintain() {
    const std::lock_guard upkeep(upkeepMutex_);
    std::vector<std::string> over;
    {
        const std::lock_guard lock(mutex_);
        WriteHeld();
        if (MoveJournal()) {
            RestartJournalIfMoved(kRestartJournalBytes);
        }
        CountAgainIfChanged();
        const std::lock_guard state(stateMutex_);
        for (const auto& [service, counted] : totals_) {
            if (OverLimits(counted)) {
                over.push_back(service);
            }
        }
    }
    for (const std::string& service : over) {
        Trim(service);
    }
    const int pages = walPages_.load();
    const int checked = checkpointedPages_.load();
    if (logBehind_.load() || pages - checked >= kCheckpointPages ||
        (pages < checked && pages >= kCheckpointPages)) {
        Checkpoint();
    }
}

// Other processes may have added or uploaded events; totals_ are counted again only then.
void Outbox::CountAgainIfChanged() {
    if (inMemory_ || !database_) {
        return;
    }
    try {
        dataVersion_.Step("reading the data version of " + file_.string());
        const std::int64_t version = dataVersion_.Integer(0);
        dataVersion_.Reset();
        if (version != countedVersion_) {
            LoadTotals();
        }
    } catch (const Error& error) {
        dataVersion_.Reset();
        LogFailure("counting the events", error);
    }
}

void Outbox::Trim(const std::string& service) {
    const std::size_t keepEvents = TrimTarget(limits_.maxEvents);
    const std::size_t keepBytes = TrimTarget(limits_.maxBytes);
    std::size_t dropped = 0;
    for (;;) {
        const std::lock_guard lock(mutex_);
        Totals totals;
        {
            const std::lock_guard state(stateMutex_);
            totals = totals_[service];
        }
        if (totals.events <= keepEvents && totals.bytes <= keepBytes) {
            break;
        }
        std::size_t chunkEvents = 0;
        std::size_t chunkBytes = 0;
        try {
            Statement oldest = database_->Prepare(
                "SELECT seq, length(CAST(body AS BLOB)) FROM events WHERE service = ? ORDER BY "
                "seq LIMIT ?");
            oldest.Bind(1, service).Bind(2, kTrimChunk);
            std::int64_t lastDropped = -1;
            while ((totals.events - chunkEvents > keepEvents ||
                    totals.bytes - chunkBytes > keepBytes) &&
                   oldest.Step("finding the oldest events")) {
                lastDropped = oldest.Integer(0);
                chunkBytes += static_cast<std::size_t>(oldest.Integer(1));
                ++chunkEvents;
            }
            oldest.Reset();
            if (lastDropped < 0) {
                // The count was off (the file changed under it): count again next time.
                countedVersion_ = -1;
                break;
            }
            Transaction transaction(*database_, "starting");
            NoteLastSequence();
            database_->Prepare("DELETE FROM events WHERE service = ? AND seq <= ?")
                .Bind(1, service)
                .Bind(2, lastDropped)
                .Run("deleting them");
            transaction.Commit();
        } catch (const Error& error) {
            LogFailure("dropping the oldest " + service + " events", error);
            break;
        }
        {
            const std::lock_guard state(stateMutex_);
            Totals& counted = totals_[service];
            counted.events -= std::min(chunkEvents, counted.events);
            counted.bytes -= std::min(chunkBytes, counted.bytes);
        }
        dropped += chunkEvents;
    }
    if (dropped == 0) {
        return;
    }
    engine::Log::Warning("Outbox: the " + service + " outbox in " + file_.string() +
                         " is over its limit of " + std::to_string(limits_.maxEvents) +
                         " events or " + std::to_string(limits_.maxBytes) + " bytes; dropped the " +
                         std::to_string(dropped) + " oldest events");
}

// Inside a transaction that deletes events: the newest may go, and its sequence must not
// come again.
void Outbox::NoteLastSequence() {
    database_
        ->Prepare(
            "INSERT INTO meta(key, value) SELECT ?, seq FROM events WHERE true ORDER BY seq DESC "
            "LIMIT 1 ON CONFLICT(key) DO UPDATE SET value = max(CAST(value AS INTEGER), "
            "excluded.value)")
        .Bind(1, kLastSequenceKey)
        .Run("keeping the highest sequence given");
}

namespace {

// The pages in the log and those of them copied into the database.
std::pair<std::int64_t, std::int64_t> CheckpointPassive(Database& database) {
    Statement checkpoint = database.Prepare("PRAGMA wal_checkpoint(PASSIVE)");
    if (!checkpoint.Step("checkpointing")) {
        return {0, 0};
    }
    return {checkpoint.Integer(1), checkpoint.Integer(2)};
}

}  // namespace

void Outbox::Checkpoint() {
    if (inMemory_) {
        return;
    }
    try {
        if (!checkpointer_) {
            checkpointer_.emplace(file_, Database::Mode::ReadWrite);
            checkpointer_->SetBusyTimeout(kBusyTimeoutMilliseconds);
        }
        // Passive: it copies what no reader still needs and never holds up a writer. The log
        // starts again from its beginning at the first write after a checkpoint that copied
        // all of it, which writes coming back to back (a burst) never let happen.
        auto [logPages, copied] = CheckpointPassive(*checkpointer_);
        if (logPages >= kLongestLogPages) {
            // After a long burst the writers wait once for the last pages and their sync, so
            // that the log does not grow without end; first more passes shorten what is left
            // to what a pass's syncs let the writers add.
            for (int pass = 0; pass < kCatchUpPasses; ++pass) {
                const auto [log, nowCopied] = CheckpointPassive(*checkpointer_);
                const bool shortTail = log - copied <= kShortTailPages;
                copied = nowCopied;
                if (shortTail) {
                    break;
                }
            }
            const std::lock_guard lock(mutex_);
            copied = CheckpointPassive(*checkpointer_).second;
        }
        checkpointedPages_.store(static_cast<int>(logPages));
        logBehind_.store(walPages_.load() > copied);
        checkpointFailing_ = false;
    } catch (const Error& error) {
        checkpointer_.reset();
        logBehind_.store(false);
        if (!checkpointFailing_) {
            LogFailure("checkpointing the write-ahead log", error);
        }
        checkpointFailing_ = true;
    }
}

std::vector<OutboxEvent> Outbox::Oldest(std::string_view service, std::size_t maxCount,
                                        std::size_t maxBytes) {
    const std::lock_guard lock(mutex_);
    WriteHeld();
    MoveJournal();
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
    std::map<std::string, Totals, std::less<>> removed;
    try {
        Transaction transaction(*database_, "starting");
        NoteLastSequence();
        for (const std::int64_t sequence : sequences) {
            remove_.Bind(1, sequence);
            while (remove_.Step("deleting")) {
                Totals& gone = removed[remove_.Text(0)];
                ++gone.events;
                gone.bytes += static_cast<std::size_t>(remove_.Integer(1));
            }
            remove_.Reset();
        }
        transaction.Commit();
    } catch (const Error& error) {
        remove_.Reset();
        LogFailure("removing uploaded events", error);
        return false;
    }
    const std::lock_guard state(stateMutex_);
    for (const auto& [service, gone] : removed) {
        auto found = totals_.find(service);
        if (found != totals_.end()) {
            found->second.events -= std::min(gone.events, found->second.events);
            found->second.bytes -= std::min(gone.bytes, found->second.bytes);
        }
    }
    return true;
}

// A failure here is logged and not reported to the caller, and the events stay queued. A sequence
// whose row has gone matches nothing and is passed over.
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
    const std::lock_guard state(stateMutex_);
    const auto found = totals_.find(service);
    std::size_t count = found == totals_.end() ? 0 : found->second.events;
    const auto inJournal = journalTotals_.find(service);
    count += inJournal == journalTotals_.end() ? 0 : inJournal->second.events;
    for (const OutboxEvent& event : held_) {
        count += event.service == service ? 1 : 0;
    }
    return count;
}

std::vector<OutboxEvent> Outbox::All() {
    const std::lock_guard lock(mutex_);
    WriteHeld();
    MoveJournal();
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
    const std::lock_guard state(stateMutex_);
    events.insert(events.end(), held_.begin(), held_.end());
    return events;
}

void Outbox::ForEach(const std::function<void(const OutboxEvent&)>& visit) {
    const std::lock_guard lock(mutex_);
    WriteHeld();
    MoveJournal();
    try {
        Statement select = database_->Prepare(std::string(kSelectColumns) + "ORDER BY seq");
        while (select.Step("reading every event")) {
            visit(ReadEvent(select));
        }
    } catch (const Error& error) {
        LogFailure("reading every event", error);
    }
    std::deque<OutboxEvent> held;
    {
        const std::lock_guard state(stateMutex_);
        held = held_;
    }
    for (const OutboxEvent& event : held) {
        visit(event);
    }
}

// An absent key and a failed read both give nullopt; the log tells them apart.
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

// Replaces a value already there. Unlike events, a value that cannot be written is not held for
// later, so false means the caller's change was not stored.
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
        // The inner block lets go of mutex_ before GetValue locks it again; holding it across that
        // call would block the thread on itself.
        const std::lock_guard lock(mutex_);
        try {
            // The first writer wins, even between processes sharing the file, because an existing
            // key is ignored here.
            database_->Prepare("INSERT OR IGNORE INTO meta(key, value) VALUES(?, ?)")
                .Bind(1, key)
                .Bind(2, value)
                .Run("writing");
        } catch (const Error& error) {
            LogFailure("storing the value '" + std::string(key) + "'", error);
        }
    }
    // Reads back what is stored instead of trusting the argument. With "a" stored and "b" passed
    // in, the result is "a"; if nothing can be read, it is "b".
    return GetValue(key).value_or(std::string(value));
}

}  // namespace sdk
