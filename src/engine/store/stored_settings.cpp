/*
 * Keeps typed settings in memory and writes the changed ones to a SQLite file. Open takes the
 * directory's lock, then opens the file; a damaged or foreign one is moved aside and replaced,
 * while other failures reach the caller or, if allowed, lead to a store in memory. Reads are
 * answered from values_ alone; setters and deletes alter values_ and note the key in changed_.
 * Flush writes those keys in one transaction and empties changed_ only once it commits. The
 * exception type of a failure decides the path taken, so rethrowing must keep the types apart.
 */
#include "bimbop/engine/store/stored_settings.h"

#include <sys/stat.h>

#include <chrono>
#include <limits>
#include <stdexcept>

#include "bimbop/engine/log/log.h"
#include "bimbop/engine/store/lock_file.h"
#include "engine/store/corrupt_file.h"
#include "engine/store/data_file.h"

namespace engine {

namespace {

// The file opened but is not a store we can read: garbage, damaged pages, foreign tables or
// something other than a regular file at its name. Other failures (permissions, I/O) leave
// the file alone and reach the caller.
class NotAStore : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Another store has the directory: never a reason to fall back to memory.
class InUse : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A statement the schema must support; one it cannot compile means foreign tables.
sqlite::Statement PrepareAgainstSchema(sqlite::Database& database, std::string_view sql) {
    try {
        return database.Prepare(sql, true);
    } catch (const sqlite::Error& error) {
        // A file with tables but no "settings" table fails "SELECT key, value FROM settings" this
        // way. Codes for damage pass through unchanged and are sorted in OpenDatabase.
        if (error.IsSchemaMismatch()) {
            throw NotAStore(std::string("unexpected schema: ") + error.what());
        }
        throw;
    }
}

void CheckIntegrity(sqlite::Database& database) {
    sqlite::Statement check = PrepareAgainstSchema(database, "PRAGMA quick_check(1)");
    if (!check.Step("checking integrity")) {
        throw NotAStore("integrity check gave no verdict");
    }
    const std::string verdict = check.Text(0);
    if (verdict != "ok") {
        throw NotAStore("integrity check failed: " + verdict);
    }
}

// Counts schema entries, not settings: a new zero-byte file gives 0 and gets its table, while a
// store whose settings table has no rows is not empty by this test.
bool IsEmpty(sqlite::Database& database) {
    sqlite::Statement count = PrepareAgainstSchema(database, "SELECT count(*) FROM sqlite_schema");
    return count.Step("reading the schema") && count.Integer(0) == 0;
}

// Names the values LoadValues refuses, which is why an integer is reported as too large: one that
// fits in 32 bits is loaded and does not get here.
std::string_view TypeName(sqlite::ColumnType type) {
    switch (type) {
        case sqlite::ColumnType::Integer:
            return "an integer beyond 32 bits";
        case sqlite::ColumnType::Real:
            return "a real number";
        case sqlite::ColumnType::Blob:
            return "a blob";
        case sqlite::ColumnType::Null:
            return "null";
        case sqlite::ColumnType::Text:
            break;
    }
    return "text";
}

}  // namespace

std::unique_ptr<StoredSettings> StoredSettings::Open(const std::filesystem::path& dataDir,
                                                     StoreSync sync, WhenUnwritable unwritable) {
    std::unique_ptr<LockFile> lock;
    std::unique_ptr<StoredSettings> store;
    try {
        CreateDataDirectory(dataDir);
        lock = LockFile::TryAcquire(dataDir / (std::string(kFileName) + ".lock"));
        if (lock == nullptr) {
            throw InUse("stored settings in " + dataDir.string() +
                        " are in use by another process");
        }
        store.reset(new StoredSettings(dataDir / kFileName, std::move(lock), sync));
        store->OpenFile();
    } catch (const InUse&) {
        // InUse is a std::runtime_error, so its handler has to come before the general one below.
        throw;
    } catch (const LockFileOccupied&) {
        throw;
    } catch (const std::runtime_error& problem) {
        if (unwritable == WhenUnwritable::Fail) {
            throw;
        }
        // Replacing the pointer destroys a half-opened store, which closes its database and
        // releases the lock before the file is read again. The new store holds no lock.
        store.reset(new StoredSettings(dataDir / kFileName, nullptr, sync));
        store->OpenInMemory(problem.what());
    }
    return store;
}

StoredSettings::StoredSettings(std::filesystem::path file, std::unique_ptr<LockFile> lock,
                               StoreSync sync)
    : file_(std::move(file)), lock_(std::move(lock)), sync_(sync) {}

// A store whose opening failed has no changed keys, so Flush returns before it touches a database
// that may not be there.
StoredSettings::~StoredSettings() {
    Flush();
}

void StoredSettings::Close() {
    // The statements go first, so that resetting the database really closes the file; with one
    // still alive the close would be put off, and OpenFile would move a file still in use.
    // Clearing values_ drops rows read before a failure.
    upsert_ = {};
    erase_ = {};
    database_.reset();
    values_.clear();
}

void StoredSettings::OpenFile() {
    try {
        OpenDatabase(sqlite::Database::Mode::ReadWrite);
    } catch (const NotAStore& problem) {
        if (database_) {
            // A write-ahead log that is not the file's own goes aside with it, not into it.
            database_->KeepWriteAheadLogOnClose();
        }
        Close();
        const std::filesystem::path moved =
            MoveAsideCorruptDatabase(file_, std::chrono::system_clock::now());
        Log::Error(std::string("stored settings are not readable: ") + problem.what() +
                   "; moved the file to " + moved.string() + " and started empty");
        // Tried only once more: a second NotAStore leaves this function, and Open handles it like
        // other failures.
        OpenDatabase(sqlite::Database::Mode::ReadWrite);
    }
}

void StoredSettings::OpenInMemory(const std::string& reason) {
    Close();
    inMemory_ = true;
    OpenDatabase(sqlite::Database::Mode::Memory);
    const std::string read = ReadWhatRemains();
    Log::Warning("stored settings cannot be kept in " + file_.string() + ": " + reason +
                 "; keeping them in memory for this run" + read);
}

// The file could not be opened for writing, but it may still be read (a read-only copy, say):
// the run then starts from what it holds, and the file stays as it is.
std::string StoredSettings::ReadWhatRemains() {
    struct stat status {};
    if (::lstat(file_.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) {
        return {};
    }
    try {
        sqlite::Database file(file_, sqlite::Database::Mode::ReadOnly);
        CheckIntegrity(file);
        LoadValues(file);
    } catch (const std::exception& error) {
        // Loading may have failed halfway; the run starts from a complete read or from nothing.
        values_.clear();
        return "; the file is left as it is, and could not be read either (" +
               std::string(error.what()) + ")";
    }
    // Into the store in memory too, so that its writes find the keys it is meant to hold.
    for (const auto& [key, value] : values_) {
        changed_.insert(key);
    }
    return ", starting from the " + std::to_string(values_.size()) +
           " keys read from the file, which is left as it is";
}

void StoredSettings::OpenDatabase(sqlite::Database::Mode mode) {
    const std::string where = " in " + file_.string();
    if (mode == sqlite::Database::Mode::ReadWrite) {
        try {
            // Made owner-only before SQLite opens it: its write-ahead log and shared-memory
            // index take the same permissions.
            OpenOwnerOnly(file_);
        } catch (const DataFileError& problem) {
            // A directory or link at the path is treated like a damaged file, so OpenFile moves it
            // aside; a permission or disk error goes on to Open.
            if (problem.Occupied()) {
                throw NotAStore(problem.what());
            }
            throw;
        }
    }
    try {
        database_.emplace(file_, mode);
        sqlite::Database& database = *database_;
        // Everything is checked before the first write, so a file moved aside keeps its bytes.
        CheckIntegrity(database);
        const bool empty = IsEmpty(database);
        if (!empty) {
            LoadValues(database);
            PrepareWrites();
        }
        if (mode == sqlite::Database::Mode::ReadWrite) {
            // On disk, a commit is one fsync of the log and survives power loss once Flush
            // returns.
            // The level comes first, so that switching the journal follows it too.
            database.Execute(sync_ == StoreSync::Disk ? "PRAGMA synchronous = FULL"
                                                      : "PRAGMA synchronous = OFF");
            database.Execute("PRAGMA journal_mode = WAL");
        }
        if (empty) {
            // The value column has no declared type, so SQLite keeps what was bound: the text "5"
            // stays text and the number 5 an integer, and LoadValues restores the same
            // alternative. The write statements name this table, so they can be prepared only
            // after it exists.
            database.Execute(
                "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                "WITHOUT ROWID");
            PrepareWrites();
        }
    } catch (const NotAStore& problem) {
        throw NotAStore(problem.what() + where);
    } catch (const sqlite::Error& problem) {
        // Damage becomes NotAStore, for which OpenFile moves the file aside; the rest, such as a
        // database locked by another connection, becomes a plain runtime_error, which leaves it in
        // place.
        if (problem.IsCorruption()) {
            throw NotAStore(problem.what() + where);
        }
        throw std::runtime_error(problem.what() + where);
    }
}

void StoredSettings::LoadValues(sqlite::Database& from) {
    sqlite::Statement load = PrepareAgainstSchema(from, "SELECT key, value FROM settings");
    std::size_t row = 0;
    while (load.Step("reading settings")) {
        ++row;
        if (load.TypeOf(0) != sqlite::ColumnType::Text) {
            Log::Warning("stored settings in " + file_.string() + ": skipped row " +
                         std::to_string(row) + ", whose key is not text");
            continue;
        }
        std::string key = load.Text(0);
        // The type is taken before the number, because SQLite leaves the reported type undefined
        // once a value has been converted. An integer such as 3000000000 exceeds 2147483647, so
        // its row is skipped with a warning instead of being cut down by the cast.
        const sqlite::ColumnType type = load.TypeOf(1);
        const std::int64_t number = load.Integer(1);
        if (type == sqlite::ColumnType::Text) {
            values_.emplace(std::move(key), load.Text(1));
        } else if (type == sqlite::ColumnType::Integer &&
                   number >= std::numeric_limits<int>::min() &&
                   number <= std::numeric_limits<int>::max()) {
            values_.emplace(std::move(key), static_cast<int>(number));
        } else {
            // One stray row costs only its own key; the file keeps it until the key is set.
            Log::Warning("stored settings in " + file_.string() + ": skipped key \"" + key +
                         "\", which holds " + std::string(TypeName(type)) +
                         ", neither a 32-bit integer nor text");
        }
    }
}

void StoredSettings::PrepareWrites() {
    // ON CONFLICT (key) compiles only if key has a primary key or unique constraint, so preparing
    // this also tests the shape of an existing table.
    upsert_ = PrepareAgainstSchema(*database_,
                                   "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                                   "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    erase_ = PrepareAgainstSchema(*database_, "DELETE FROM settings WHERE key = ?1");
}

int StoredSettings::GetInt(std::string_view key, int defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return defaultValue;
    }
    // A key that holds text gives the default; nothing is converted, so "5" is not read as 5.
    const int* value = std::get_if<int>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

std::string StoredSettings::GetString(std::string_view key, const std::string& defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return defaultValue;
    }
    const std::string* value = std::get_if<std::string>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

void StoredSettings::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void StoredSettings::SetString(std::string_view key, std::string value) {
    Set(key, std::move(value));
}

// Comparing the variants takes the type into account: the text "5" over the int 5 is a change,
// while 5 over 5 returns early and causes no write.
void StoredSettings::Set(std::string_view key, Value value) {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (found->second != value) {
        found->second = std::move(value);
    } else {
        return;
    }
    changed_.emplace(key);
}

bool StoredSettings::HasKey(std::string_view key) const {
    return values_.contains(key);
}

std::optional<StoredType> StoredSettings::TypeOf(std::string_view key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return std::holds_alternative<int>(found->second) ? StoredType::Int : StoredType::String;
}

void StoredSettings::DeleteKey(std::string_view key) {
    const auto found = values_.find(key);
    if (found != values_.end()) {
        // Recorded before the erase, which destroys the string being copied. A key that is not in
        // values_ is not recorded, so no DELETE is run for it.
        changed_.insert(found->first);
        values_.erase(found);
    }
}

void StoredSettings::DeleteAll() {
    // Noted before the clear, since Flush deletes only the rows changed_ names; rows that were
    // skipped while loading stay in the file.
    for (const auto& [key, value] : values_) {
        changed_.insert(key);
    }
    values_.clear();
}

std::vector<std::string> StoredSettings::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        keys.push_back(key);
    }
    return keys;
}

bool StoredSettings::Flush() {
    if (changed_.empty()) {
        return true;
    }
    try {
        WriteChanges();
    } catch (const sqlite::Error& error) {
        // Only the first failure in a row is logged. changed_ is left alone, so the next Flush
        // tries the same keys again, with the values they hold by then.
        if (!flushFailing_) {
            Log::Warning("cannot flush stored settings to " + file_.string() + ": " + error.what() +
                         "; keeping " + std::to_string(changed_.size()) +
                         " changed keys in memory until a flush succeeds");
        }
        flushFailing_ = true;
        return false;
    }
    if (flushFailing_) {
        Log::Info("stored settings flushed to " + file_.string() + " again");
    }
    flushFailing_ = false;
    changed_.clear();
    return true;
}

void StoredSettings::WriteChanges() {
    // When a statement throws, the destructor rolls everything back, which matches Flush keeping
    // the whole of changed_ for the next try.
    sqlite::Transaction transaction(*database_, "writing the changes");
    for (const std::string& key : changed_) {
        const auto found = values_.find(key);
        // Being absent from values_ is what marks a deletion. A new key set and deleted between
        // two flushes ends up here too, and its DELETE matches no row.
        if (found == values_.end()) {
            erase_.Bind(1, key).Run("deleting key \"" + key + "\"");
            continue;
        }
        upsert_.Bind(1, key);
        if (const int* number = std::get_if<int>(&found->second)) {
            upsert_.Bind(2, std::int64_t{*number});
        } else {
            upsert_.Bind(2, std::get<std::string>(found->second));
        }
        upsert_.Run("writing key \"" + key + "\"");
    }
    transaction.Commit();
}

// Only going into a pause writes. The result can be ignored, as Flush keeps the changes when it
// fails.
void StoredSettings::OnApplicationPause(bool paused) {
    if (paused) {
        Flush();
    }
}

void StoredSettings::OnApplicationQuit() {
    Flush();
}

}  // namespace engine
