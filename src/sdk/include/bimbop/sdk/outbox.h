#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bimbop/engine/store/sqlite_database.h"
#include "bimbop/sdk/outbox_upkeep.h"

namespace sdk {

/// One event waiting in the outbox. `body` is the event's JSON as it will be sent.
struct OutboxEvent {
    /// Rises with every event appended to the file; upload order.
    std::int64_t sequence = 0;
    /// The service it goes to ("amplitude", "appsflyer").
    std::string service;
    /// Given when the event was recorded and kept across retries and launches.
    std::string insertId;
    /// True when the client made insertId afresh for this event (a random UUID): the outbox
    /// then skips the duplicate check, which is only for ids handed over again.
    bool freshInsertId = false;
    /// The event's name, for logs and the inspector.
    std::string eventType;
    /// Milliseconds since the epoch.
    std::int64_t timeMs = 0;
    /// The recording client's session start, in milliseconds since the epoch.
    std::int64_t sessionId = 0;
    /// As sent: the event's JSON text.
    std::string body;
    /// Upload attempts that failed so far.
    int attempts = 0;
    /// The last failed attempt's outcome, as RoundReport::lastAnswer gives it; "" before any.
    std::string lastResult;
};

/// How much may wait for one service before the oldest events are dropped.
struct OutboxLimits {
    /// Events kept per service at most.
    std::size_t maxEvents = 10'000;
    /// Bytes of event bodies kept per service at most.
    std::size_t maxBytes = 20 * 1024 * 1024;
};

class OutboxJournal;

/// The durable outbox of the outside-service clients: one SQLite file, outbox.sqlite, in the
/// data directory, readable by its owner only, and its journal, outbox.journal, beside it. An
/// append writes the event to the journal with one write() and returns: it survives the process
/// being killed right after. The upkeep moves the journal's events into the file in order,
/// before anything reads events from it. Also keeps the clients' small values (install
/// identifier, cached attribution). Thread-safe; several processes may open the same file, but
/// only one should upload from it (see UploadLock). The first to open the journal owns it;
/// another one's appends go into the file itself, after the journal's events.
///
/// When the journal cannot be written (a full disk), events are held in memory, within the
/// same limits, and written by the next append or read once it can be again. So are events
/// that come while the journal holds kJournalBoundFactor times the byte limit not yet moved
/// (an upkeep that cannot write the file). When the data directory cannot hold an outbox at
/// all, the whole outbox lives in memory for the run.
///
/// An append to the journal never touches the database, and no append checkpoints or drops
/// events past the limits: the move, the checkpoints and the trims run as upkeep (Maintain), on
/// a thread of the outbox's own unless the owner runs it.
class Outbox {
  public:
    /// The outbox's file name in the data directory.
    static constexpr std::string_view kFileName = "outbox.sqlite";
    /// The journal's file name in the data directory.
    static constexpr std::string_view kJournalFileName = "outbox.journal";
    /// The journal's events not yet moved may take this many times the byte limit.
    static constexpr std::size_t kJournalBoundFactor = 4;

    /// Opens or creates the outbox in dataDir (creating the directory too). A file shown not
    /// to be a usable outbox (not a database, damaged, tables that are not an outbox's as read
    /// with its write-ahead log, a symbolic link, a directory, another non-file) is moved aside
    /// with its write-ahead log as "<file>.corrupt-<UTC time>" with an error logged, and the
    /// outbox starts empty. When the file cannot be opened for another reason (permissions, a
    /// read-only disk, too many open files) or no file can be made there, it is left as it is
    /// and the outbox is kept in memory for the run with one warning. The journal gets the same
    /// care: one that is not a journal or not a regular file is moved aside as
    /// "<journal>.corrupt-<UTC time>" with an error logged; a torn last record (a write cut
    /// short) is cut off with a warning; one that cannot be opened leaves the appends going
    /// into the file, with a warning. Never throws for the data directory's state. With
    /// UpkeepRunner::Caller the owner calls Maintain (between frames, say).
    static std::unique_ptr<Outbox> Open(const std::filesystem::path& dataDir,
                                        OutboxLimits limits = {},
                                        UpkeepRunner upkeep = UpkeepRunner::OwnThread);
    /// Stops the upkeep; writes the held events if the journal (or file) now takes them and
    /// moves the journal's events into the file; warns with the count of events that are lost
    /// with the process (held ones, or all of an outbox kept in memory). Events left in the
    /// journal are not lost: the next open moves them.
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    /// Writes the event to the journal (its sequence is assigned when the upkeep moves it into
    /// the file); past the limits the upkeep then drops the service's oldest events. An event
    /// whose handed-over insert_id the outbox already holds is not moved into the file (it
    /// counts as waiting until then). When the write fails the event is held in memory instead
    /// (one warning until writes succeed again), the oldest held ones going past the limits.
    /// Always keeps the event; true.
    bool Append(const OutboxEvent& event);
    /// The service's oldest events in the file, in order: at most maxCount, their bodies
    /// together at most maxBytes, but always the oldest one when there is any. Held events are
    /// written first, when the journal takes them, and the journal's events moved.
    std::vector<OutboxEvent> Oldest(std::string_view service, std::size_t maxCount,
                                    std::size_t maxBytes);
    /// Deletes the events with these sequences, all or none; false (logged) when it failed.
    bool Remove(const std::vector<std::int64_t>& sequences);
    /// Counts a failed attempt on these events and keeps its outcome.
    void NoteAttempt(const std::vector<std::int64_t>& sequences, std::string_view result);
    /// Events of the service waiting, those in the journal and held ones included (in this
    /// process's view; other processes may add more).
    std::size_t Count(std::string_view service);
    /// Every event, of every service, in order (the journal's moved first).
    std::vector<OutboxEvent> All();
    /// Calls `visit` for every event, of every service, in order, one read at a time, so that
    /// only one event is held however many wait (the journal's moved first). `visit` must not
    /// call the outbox.
    void ForEach(const std::function<void(const OutboxEvent&)>& visit);

    /// A stored value, or nothing when the key is missing.
    std::optional<std::string> GetValue(std::string_view key);
    /// Stores a value durably, replacing any earlier one.
    bool SetValue(std::string_view key, std::string_view value);
    /// Stores the value only when the key is missing; returns the value the key then holds.
    std::string GetOrSetValue(std::string_view key, std::string_view value);

    /// The upkeep due, in the calling thread: moves the journal's events into the file (and
    /// starts the journal again once they all are and it has grown past kRestartJournalBytes);
    /// counts the events again when another process changed the file; drops each service's
    /// oldest events while it is over the limits (down to 99 % of them, with one warning counting
    /// them), a few at a time so that readers wait at most for one small delete; checkpoints the
    /// write-ahead log once it holds kCheckpointPages, on a connection of its own.
    void Maintain();
    /// Journal bytes past which the upkeep empties it once every record is moved.
    static constexpr std::uint64_t kRestartJournalBytes = 1 << 20;
    /// Write-ahead-log pages past which the upkeep checkpoints.
    static constexpr int kCheckpointPages = 1000;
    /// Pages past which a log that moves have kept from starting again is copied whole, the
    /// moves waiting meanwhile.
    static constexpr int kLongestLogPages = 16'000;

    /// Where the outbox file is, or would be when the outbox lives in memory.
    const std::filesystem::path& FilePath() const { return file_; }
    /// Where the journal is.
    std::filesystem::path JournalPath() const { return file_.parent_path() / kJournalFileName; }
    /// True when the data directory could hold no outbox and events live only in memory.
    bool InMemory() const { return inMemory_; }

  private:
    struct Totals {
        std::size_t events = 0;
        std::size_t bytes = 0;
    };

    // A record in the journal this process wrote and has not seen moved.
    struct JournalEntry {
        std::uint64_t end = 0;
        std::string service;
        std::size_t bytes = 0;
    };

    Outbox(std::filesystem::path file, OutboxLimits limits);
    static void OnWalCommit(void* outbox, int walPages);
    void RequestUpkeep();
    void CountAgainIfChanged();
    bool OverLimits(const Totals& totals) const;
    void Checkpoint();
    void OpenFile();
    void OpenInMemory(const std::string& reason);
    void OpenDatabase(engine::sqlite::Database::Mode mode);
    void CloseDatabase();
    void CloseUnread();
    void ReportLossAtClose();
    void LoadTotals();
    bool Insert(const OutboxEvent& event);
    void AddTotals(const std::map<std::string, Totals, std::less<>>& added);
    void Trim(const std::string& service);
    void NoteLastSequence();
    bool AppendToFile(const OutboxEvent& event);
    void Hold(const OutboxEvent& event, const std::string& reason);
    void WriteHeld();
    void WriteHeldToFile();
    bool WriteHeldToJournal();
    void OpenJournal();
    void PrepareJournal();
    void DropJournal(const std::string& reason);
    bool MoveJournal();
    std::pair<std::uint64_t, std::uint64_t> MovedMark();
    void SetMovedMark(std::uint64_t generation, std::uint64_t offset);
    bool JournalFull() const;
    void ForgetMoved(std::uint64_t generation, std::uint64_t offset);
    void RestartJournalIfMoved(std::uint64_t atLeast);
    bool JournalPending();
    void LogFailure(std::string_view what, const std::exception& error) const;

    std::filesystem::path file_;
    OutboxLimits limits_;
    // The database's connection and statements: readers, uploads and the upkeep; never an
    // append that goes to the journal.
    std::mutex mutex_;
    // What appends change, each holding it only for a moment: the journal's writes, the
    // counts and the held events. Taken after mutex_ when both are.
    std::mutex stateMutex_;
    bool inMemory_ = false;
    std::optional<engine::sqlite::Database> database_;
    engine::sqlite::Statement insert_;
    engine::sqlite::Statement remove_;
    std::map<std::string, Totals, std::less<>> totals_;
    // PRAGMA data_version when totals_ were last counted: it changes when another connection
    // commits.
    engine::sqlite::Statement dataVersion_;
    std::int64_t countedVersion_ = 0;
    // Events the file did not take, oldest first, and their bodies' bytes.
    std::deque<OutboxEvent> held_;
    std::size_t heldBytes_ = 0;
    // Null when appends go into the file itself (an outbox in memory, or no usable journal).
    std::unique_ptr<OutboxJournal> journal_;
    std::uint64_t journalGeneration_ = 0;
    std::deque<JournalEntry> journalEntries_;
    std::map<std::string, Totals, std::less<>> journalTotals_;
    // Where the journal's records moved into the file end, in its current generation.
    std::uint64_t journalMovedTo_ = 0;
    bool moveFailing_ = false;

    // The upkeep: one pass at a time, apart from the appends' lock.
    std::mutex upkeepMutex_;
    // Pages in the log after the last commit, and at the last checkpoint.
    std::atomic<int> walPages_{0};
    std::atomic<int> checkpointedPages_{0};
    // The last checkpoint left pages that appends added meanwhile.
    std::atomic<bool> logBehind_{false};
    std::optional<engine::sqlite::Database> checkpointer_;
    bool checkpointFailing_ = false;
    std::unique_ptr<UpkeepThread> upkeep_;
};

}  // namespace sdk
