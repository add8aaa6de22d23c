#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bimbop/engine/core/application_listener.h"
#include "bimbop/engine/store/sqlite_database.h"

namespace engine {

class LockFile;

/// The type of value a stored key holds: a 32-bit integer or a string.
enum class StoredType { Int, String };

/// What Open does when the data directory cannot hold the store.
enum class WhenUnwritable {
    /// Throws.
    Fail,
    /// Keeps the store in memory for the run, with one warning: the game still starts.
    KeepInMemory,
};

/// How far a flush goes before it returns.
enum class StoreSync {
    /// Onto the disk: a flushed change survives power loss.
    Disk,
    /// To the operating system only: it survives the process, not the machine. For data
    /// directories that are thrown away after use.
    System,
};

/// The persistent key-value store of 32-bit integers and strings: one SQLite file,
/// settings.sqlite, in a data directory. Everything is loaded at open; reads and writes work
/// on memory, and only Flush (also called at pause, quit and destruction) writes the file, all
/// changes in one transaction. Not thread-safe: use it from the main thread.
class StoredSettings : public ApplicationListener {
  public:
    /// The store's file name inside the data directory.
    static constexpr std::string_view kFileName = "settings.sqlite";

    /// Opens the store in dataDir, creating the directory (owner-only) and file (0600) if
    /// missing, and holds the directory's lock until destroyed. A file that is not a readable
    /// store (or a symbolic link, a directory, anything but a regular file) is moved aside as
    /// `<file>.corrupt-<UTC time>` with an error logged, and the store starts empty; a row of
    /// a type the store does not hold is skipped with a warning naming its key. A regular file
    /// that fails to open for another reason (permissions, a read-only disk, too many open
    /// files) is left where it is. Throws std::runtime_error naming the directory when another
    /// store (in any process) has it open, engine::LockFileOccupied when a link or other
    /// non-file is at the lock file's name, or std::runtime_error naming the path when it
    /// cannot be created, opened or moved aside (unless `unwritable` says to keep the store in
    /// memory then: it starts from whatever the file still lets it read, changes staying in
    /// memory for the run).
    static std::unique_ptr<StoredSettings> Open(const std::filesystem::path& dataDir,
                                                StoreSync sync = StoreSync::Disk,
                                                WhenUnwritable unwritable = WhenUnwritable::Fail);

    /// Flushes pending changes; a failure is logged, never thrown.
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    /// The key's integer, or defaultValue when the key is missing or holds a string.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// The key's string, or defaultValue when the key is missing or holds an integer.
    std::string GetString(std::string_view key, const std::string& defaultValue = "") const;
    /// Stores an integer, replacing any value of either type.
    void SetInt(std::string_view key, int value);
    /// Stores a string, replacing any value of either type.
    void SetString(std::string_view key, std::string value);
    /// True when the key holds a value of either type.
    bool HasKey(std::string_view key) const;
    /// The type the key holds, or nothing when it is missing.
    std::optional<StoredType> TypeOf(std::string_view key) const;
    /// Removes the key; the file loses it at the next flush. Missing keys are ignored.
    void DeleteKey(std::string_view key);
    /// Removes every key; the file loses them at the next flush.
    void DeleteAll();
    /// Every key, in byte order.
    std::vector<std::string> Keys() const;

    /// Writes every changed and deleted key in one transaction, so the file holds either the
    /// old or the new state. On failure (a full disk, say) keeps the changes in memory for the
    /// next flush and returns false; the first failure logs a warning naming the file, and the
    /// next flush that succeeds says so.
    bool Flush();
    /// Flushes when the application is being paused (paused is true).
    void OnApplicationPause(bool paused) override;
    /// Flushes before the application quits.
    void OnApplicationQuit() override;

    /// The database file.
    const std::filesystem::path& FilePath() const { return file_; }
    /// True when the data directory could not hold the store and it lives in memory only.
    bool InMemory() const { return inMemory_; }

  private:
    using Value = std::variant<int, std::string>;

    StoredSettings(std::filesystem::path file, std::unique_ptr<LockFile> lock, StoreSync sync);
    void Close();
    void OpenFile();
    void OpenInMemory(const std::string& reason);
    void OpenDatabase(sqlite::Database::Mode mode);
    void LoadValues(sqlite::Database& from);
    std::string ReadWhatRemains();
    void PrepareWrites();
    void Set(std::string_view key, Value value);
    void WriteChanges();

    std::filesystem::path file_;
    std::unique_ptr<LockFile> lock_;
    StoreSync sync_;
    bool inMemory_ = false;
    std::optional<sqlite::Database> database_;
    sqlite::Statement upsert_;
    sqlite::Statement erase_;
    // Set while flushes fail, so a full disk warns once rather than at every flush.
    bool flushFailing_ = false;
    std::map<std::string, Value, std::less<>> values_;
    // Keys whose value in memory differs from the file: present ones are written, missing
    // ones deleted.
    std::set<std::string, std::less<>> changed_;
};

}  // namespace engine
