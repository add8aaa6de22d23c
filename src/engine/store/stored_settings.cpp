#include "engine/store/stored_settings.h"

#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "engine/log/log.h"
#include "engine/store/corrupt_file.h"
#include "engine/store/lock_file.h"

namespace engine {

namespace {

using OwnedStatement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// The file opened but is not a store we can read: garbage, damaged pages or foreign tables.
// Other failures (permissions, I/O) leave the file alone and reach the caller.
class NotAStore : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(sqlite3* database, int code, const std::string& what) {
    const std::string message = what + ": " + sqlite3_errmsg(database);
    const int primary = code & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
        throw NotAStore(message);
    }
    throw std::runtime_error(message);
}

void Execute(sqlite3* database, const char* sql) {
    const int code = sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        Fail(database, code, std::string("running \"") + sql + "\"");
    }
}

// A statement the schema must support; one it cannot compile means foreign tables.
sqlite3_stmt* PrepareAgainstSchema(sqlite3* database, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
    if (code == SQLITE_ERROR) {
        throw NotAStore(std::string("unexpected schema: ") + sqlite3_errmsg(database));
    }
    if (code != SQLITE_OK) {
        Fail(database, code, std::string("preparing \"") + sql + "\"");
    }
    return statement;
}

void CheckIntegrity(sqlite3* database) {
    const OwnedStatement statement(PrepareAgainstSchema(database, "PRAGMA quick_check(1)"),
                                   sqlite3_finalize);
    sqlite3_stmt* raw = statement.get();
    const int code = sqlite3_step(raw);
    if (code != SQLITE_ROW) {
        Fail(database, code, "checking integrity");
    }
    const std::string verdict = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    if (verdict != "ok") {
        throw NotAStore("integrity check failed: " + verdict);
    }
}

bool IsEmpty(sqlite3* database) {
    const OwnedStatement statement(
        PrepareAgainstSchema(database, "SELECT count(*) FROM sqlite_schema"), sqlite3_finalize);
    sqlite3_stmt* raw = statement.get();
    const int code = sqlite3_step(raw);
    if (code != SQLITE_ROW) {
        Fail(database, code, "reading the schema");
    }
    return sqlite3_column_int64(raw, 0) == 0;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

void StoredSettings::DatabaseCloser::operator()(sqlite3* database) const {
    sqlite3_close_v2(database);
}

void StoredSettings::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

std::unique_ptr<StoredSettings> StoredSettings::Open(const std::filesystem::path& dataDir) {
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    if (error) {
        throw std::runtime_error("cannot create data directory " + dataDir.string() + ": " +
                                 error.message());
    }
    auto lock = LockFile::TryAcquire(dataDir / (std::string(kFileName) + ".lock"));
    if (lock == nullptr) {
        throw std::runtime_error("stored settings in " + dataDir.string() +
                                 " are in use by another process");
    }
    std::unique_ptr<StoredSettings> store(new StoredSettings(dataDir / kFileName, std::move(lock)));
    try {
        store->OpenDatabase();
    } catch (const NotAStore& problem) {
        store->upsert_.reset();
        store->erase_.reset();
        store->database_.reset();
        store->values_.clear();
        const std::filesystem::path moved =
            MoveAsideCorruptDatabase(store->file_, std::chrono::system_clock::now());
        Log::Error(std::string("stored settings are not readable: ") + problem.what() +
                   "; moved the file to " + moved.string() + " and started empty");
        store->OpenDatabase();
    }
    return store;
}

StoredSettings::StoredSettings(std::filesystem::path file, std::unique_ptr<LockFile> lock)
    : file_(std::move(file)), lock_(std::move(lock)) {}

StoredSettings::~StoredSettings() {
    Flush();
}

void StoredSettings::OpenDatabase() {
    sqlite3* raw = nullptr;
    const int code =
        sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    database_.reset(raw);
    if (code != SQLITE_OK) {
        throw std::runtime_error("cannot open stored settings file " + file_.string() + ": " +
                                 (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code)));
    }
    sqlite3* database = database_.get();
    const std::string where = " in " + file_.string();
    try {
        // Everything is checked before the first write, so a file moved aside keeps its bytes.
        CheckIntegrity(database);
        const bool empty = IsEmpty(database);
        if (!empty) {
            LoadValues();
            PrepareWrites();
        }
        // A commit is one fsync of the log, and survives power loss once Flush returns.
        Execute(database, "PRAGMA journal_mode = WAL");
        Execute(database, "PRAGMA synchronous = FULL");
        if (empty) {
            Execute(database,
                    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                    "WITHOUT ROWID");
            PrepareWrites();
        }
    } catch (const NotAStore& problem) {
        throw NotAStore(problem.what() + where);
    } catch (const std::runtime_error& problem) {
        throw std::runtime_error(problem.what() + where);
    }
}

void StoredSettings::LoadValues() {
    sqlite3* database = database_.get();
    const Statement load(PrepareAgainstSchema(database, "SELECT key, value FROM settings"));
    int step;
    while ((step = sqlite3_step(load.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(load.get(), 0) != SQLITE_TEXT) {
            throw NotAStore("a key is not text");
        }
        std::string key = ColumnText(load.get(), 0);
        const int type = sqlite3_column_type(load.get(), 1);
        const sqlite3_int64 number = sqlite3_column_int64(load.get(), 1);
        if (type == SQLITE_TEXT) {
            values_.emplace(std::move(key), ColumnText(load.get(), 1));
        } else if (type == SQLITE_INTEGER && number >= std::numeric_limits<int>::min() &&
                   number <= std::numeric_limits<int>::max()) {
            values_.emplace(std::move(key), static_cast<int>(number));
        } else {
            throw NotAStore("key \"" + key + "\" holds neither a 32-bit integer nor text");
        }
    }
    if (step != SQLITE_DONE) {
        Fail(database, step, "reading settings");
    }
}

void StoredSettings::PrepareWrites() {
    upsert_.reset(PrepareAgainstSchema(database_.get(),
                                       "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value"));
    erase_.reset(PrepareAgainstSchema(database_.get(), "DELETE FROM settings WHERE key = ?1"));
}

int StoredSettings::GetInt(std::string_view key, int defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return defaultValue;
    }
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
        changed_.insert(found->first);
        values_.erase(found);
    }
}

void StoredSettings::DeleteAll() {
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
    if (!WriteChanges()) {
        return false;
    }
    changed_.clear();
    return true;
}

bool StoredSettings::WriteChanges() {
    sqlite3* database = database_.get();
    const auto fail = [&](const std::string& what) {
        Log::Error("cannot flush stored settings to " + file_.string() + ": " + what + ": " +
                   sqlite3_errmsg(database));
        if (sqlite3_get_autocommit(database) == 0) {
            sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return false;
    };
    if (sqlite3_exec(database, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("starting the transaction");
    }
    for (const std::string& key : changed_) {
        const auto found = values_.find(key);
        sqlite3_stmt* statement = found != values_.end() ? upsert_.get() : erase_.get();
        BindText(statement, 1, key);
        if (found != values_.end()) {
            if (const int* number = std::get_if<int>(&found->second)) {
                sqlite3_bind_int(statement, 2, *number);
            } else {
                BindText(statement, 2, std::get<std::string>(found->second));
            }
        }
        const int code = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (code != SQLITE_DONE) {
            return fail("writing key \"" + key + "\"");
        }
    }
    if (sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("committing");
    }
    return true;
}

void StoredSettings::OnApplicationPause(bool paused) {
    if (paused) {
        Flush();
    }
}

void StoredSettings::OnApplicationQuit() {
    Flush();
}

}  // namespace engine
