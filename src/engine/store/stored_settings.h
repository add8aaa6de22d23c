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

#include "engine/core/application_listener.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class LockFile;

/// The type of value a stored key holds: a 32-bit integer or a string.
enum class StoredType { Int, String };

/// The persistent key-value store of 32-bit integers and strings: one SQLite file,
/// settings.sqlite, in a data directory. Everything is loaded at open; reads and writes work
/// on memory, and only Flush (also called at pause, quit and destruction) writes the file, all
/// changes in one transaction. Not thread-safe: use it from the main thread.
class StoredSettings : public ApplicationListener {
  public:
    /// The store's file name inside the data directory.
    static constexpr std::string_view kFileName = "settings.sqlite";

    /// Opens the store in dataDir, creating the directory and file if missing, and holds the
    /// directory's lock until destroyed. A file that is not a readable store is moved aside as
    /// `<file>.corrupt-<UTC time>` with an error logged, and the store starts empty. Throws
    /// std::runtime_error naming the directory when another store (in any process) has it
    /// open, or naming the path when it cannot be created, opened or moved aside.
    static std::unique_ptr<StoredSettings> Open(const std::filesystem::path& dataDir);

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
    /// old or the new state. On failure logs an error naming the file, keeps the changes
    /// pending for the next flush and returns false.
    bool Flush();
    /// Flushes when the application is being paused (paused is true).
    void OnApplicationPause(bool paused) override;
    /// Flushes before the application quits.
    void OnApplicationQuit() override;

    /// The database file.
    const std::filesystem::path& FilePath() const { return file_; }

  private:
    struct DatabaseCloser {
        void operator()(sqlite3* database) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
    using Value = std::variant<int, std::string>;

    StoredSettings(std::filesystem::path file, std::unique_ptr<LockFile> lock);
    void OpenDatabase();
    void LoadValues();
    void PrepareWrites();
    void Set(std::string_view key, Value value);
    bool WriteChanges();

    std::filesystem::path file_;
    std::unique_ptr<LockFile> lock_;
    Database database_;
    Statement upsert_;
    Statement erase_;
    std::map<std::string, Value, std::less<>> values_;
    // Keys whose value in memory differs from the file: present ones are written, missing
    // ones deleted.
    std::set<std::string, std::less<>> changed_;
};

}  // namespace engine
