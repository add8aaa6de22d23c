#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sdk {

/// One event waiting in the outbox. `body` is the event's JSON as it will be sent.
struct OutboxEvent {
    /// Rises with every event appended to the file; upload order.
    std::int64_t sequence = 0;
    /// The service it goes to ("amplitude", "appsflyer").
    std::string service;
    /// Given when the event was recorded and kept across retries and launches.
    std::string insertId;
    std::string eventType;
    /// Milliseconds since the epoch.
    std::int64_t timeMs = 0;
    /// The recording client's session start, in milliseconds since the epoch.
    std::int64_t sessionId = 0;
    std::string body;
    /// Upload attempts that failed so far, and the last one's outcome ("" before any).
    int attempts = 0;
    std::string lastResult;
};

/// How much may wait for one service before the oldest events are dropped.
struct OutboxLimits {
    std::size_t maxEvents = 10'000;
    std::size_t maxBytes = 20 * 1024 * 1024;
};

/// The durable outbox of the outside-service clients: one SQLite file, outbox.sqlite, in the
/// data directory, readable by its owner only. Append returns once the event is in the file
/// (it survives the process being killed right after). Also keeps the clients' small values
/// (install identifier, cached attribution). Thread-safe; several processes may open the same
/// file, but only one should upload from it (see UploadLock).
class Outbox {
  public:
    static constexpr std::string_view kFileName = "outbox.sqlite";

    /// Opens or creates the outbox in dataDir (creating the directory too). A file that is not
    /// a readable outbox is moved aside as "<file>.corrupt-<UTC time>" with an error logged,
    /// and the outbox starts empty. Throws std::runtime_error naming the path when the file
    /// cannot be created or opened.
    static std::unique_ptr<Outbox> Open(const std::filesystem::path& dataDir,
                                        OutboxLimits limits = {});
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    /// Writes the event (its sequence is assigned here), then drops the service's oldest events
    /// while over the limits, with one warning counting them. An event whose insert_id the
    /// outbox already holds is not written again (true, nothing changes). False, with an error
    /// logged naming the file, when the write fails.
    bool Append(const OutboxEvent& event);
    /// The service's oldest events in order: at most maxCount, their bodies together at most
    /// maxBytes, but always the oldest one when there is any.
    std::vector<OutboxEvent> Oldest(std::string_view service, std::size_t maxCount,
                                    std::size_t maxBytes);
    /// Deletes the events with these sequences, all or none; false (logged) when it failed.
    bool Remove(const std::vector<std::int64_t>& sequences);
    /// Counts a failed attempt on these events and keeps its outcome.
    void NoteAttempt(const std::vector<std::int64_t>& sequences, std::string_view result);
    /// Events of the service waiting (in this process's view; other processes may add more).
    std::size_t Count(std::string_view service);
    /// Every event, of every service, in order.
    std::vector<OutboxEvent> All();

    /// A stored value, or nothing when the key is missing.
    std::optional<std::string> GetValue(std::string_view key);
    /// Stores a value durably, replacing any earlier one.
    bool SetValue(std::string_view key, std::string_view value);
    /// Stores the value only when the key is missing; returns the value the key then holds.
    std::string GetOrSetValue(std::string_view key, std::string_view value);

    const std::filesystem::path& FilePath() const { return file_; }

  private:
    struct Totals {
        std::size_t events = 0;
        std::size_t bytes = 0;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    Outbox(std::filesystem::path file, OutboxLimits limits);
    void OpenDatabase();
    void CloseDatabase();
    void Execute(const char* sql);
    Statement Prepare(const char* sql);
    void LoadTotals();
    void Trim(std::string_view service);
    void LogFailure(std::string_view what) const;
    bool Begin(std::string_view what);

    std::filesystem::path file_;
    OutboxLimits limits_;
    std::mutex mutex_;
    sqlite3* database_ = nullptr;
    Statement insert_;
    Statement remove_;
    std::map<std::string, Totals, std::less<>> totals_;
};

}  // namespace sdk
