/*
 * Wraps a SQLite connection, its prepared statements and a transaction scope in owning types, and
 * turns failed opens, prepares, steps and executes into Error with the SQLite code. A Statement
 * from Prepare is bound, then stepped until it returns false and reset, or handed to Run for both.
 * Statements and transactions use the connection's handle, so the Database has to outlive their
 * use.
 */
#include "bimbop/engine/store/sqlite_database.h"

#include <sqlite3.h>

namespace engine::sqlite {

namespace {

// The connection's own message is more specific than the fixed text for the code; the handle is
// null when opening runs out of memory.
[[noreturn]] void Throw(sqlite3* database, int code, std::string_view what) {
    const char* reason = database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(code);
    throw Error(std::string(what) + ": " + reason, code);
}

}  // namespace

bool Error::IsCorruption() const {
    // The low byte of an extended code is its primary code: 267 (SQLITE_CORRUPT_VTAB) & 0xff gives
    // 11, SQLITE_CORRUPT. The read-only test uses the whole code, so 1032
    // (SQLITE_READONLY_DBMOVED) does not count.
    const int primary = code_ & 0xff;
    // Plain SQLITE_READONLY on a file opened for writing is the header's own verdict: a file
    // format newer than this SQLite writes. The extended read-only codes are about the disk.
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || code_ == SQLITE_READONLY;
}

// Preparing SQL gives this code for a missing table or column, but also for a syntax error, so ask
// only about SQL known to be well formed.
bool Error::IsSchemaMismatch() const {
    return code_ == SQLITE_ERROR;
}

void Statement::Finalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view may end before the step.
    sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
    return *this;
}

Statement& Statement::Bind(int index, std::int64_t number) {
    sqlite3_bind_int64(statement_.get(), index, number);
    return *this;
}

bool Statement::Step(std::string_view what) {
    const int code = sqlite3_step(statement_.get());
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    // The error is read before the reset, which would replace it.
    const std::string reason = sqlite3_errmsg(database_);
    sqlite3_reset(statement_.get());
    throw Error(std::string(what) + ": " + reason, sqlite3_extended_errcode(database_));
}

void Statement::Run(std::string_view what) {
    while (Step(what)) {
    }
    Reset();
}

void Statement::Reset() {
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
}

ColumnType Statement::TypeOf(int column) const {
    switch (sqlite3_column_type(statement_.get(), column)) {
        case SQLITE_INTEGER:
            return ColumnType::Integer;
        case SQLITE_FLOAT:
            return ColumnType::Real;
        case SQLITE_TEXT:
            return ColumnType::Text;
        case SQLITE_BLOB:
            return ColumnType::Blob;
        default:
            return ColumnType::Null;
    }
}

std::string Statement::Text(int column) const {
    // sqlite3_column_text comes first because it may convert the value, and the byte count must be
    // that of the converted text. Using the count also keeps text with embedded zero bytes whole.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
    if (text == nullptr) {
        return {};
    }
    return std::string(text,
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column)));
}

std::int64_t Statement::Integer(int column) const {
    return sqlite3_column_int64(statement_.get(), column);
}

void Database::Closer::operator()(sqlite3* database) const {
    // With statements still open, the v2 form puts off the real close until the last is finalized,
    // where sqlite3_close would refuse.
    sqlite3_close_v2(database);
}

Database::Database(const std::filesystem::path& file, Mode mode) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    if (mode == Mode::Memory) {
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY;
    } else if (mode == Mode::ReadOnly) {
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW;
    }
    std::string name = ":memory:";
    if (mode != Mode::Memory) {
        // SQLite refuses a link anywhere in the name; the directory may be one (a data
        // directory on another disk, say), the file itself may not.
        std::error_code error;
        const std::filesystem::path directory = std::filesystem::canonical(
            file.parent_path().empty() ? "." : file.parent_path(), error);
        if (error) {
            throw Error("cannot open " + file.string() + ": " + error.message(), SQLITE_CANTOPEN);
        }
        name = (directory / file.filename()).string();
    }
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    // Owned before the check: a failed open usually still returns a handle, which holds the
    // message and has to be closed.
    database_.reset(raw);
    if (code != SQLITE_OK) {
        Throw(raw, code, "cannot open " + file.string());
    }
    sqlite3_extended_result_codes(raw, 1);
}

void Database::Execute(std::string_view sql) {
    const std::string text(sql);
    const int code = sqlite3_exec(database_.get(), text.c_str(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        Throw(database_.get(), code, "running \"" + text + "\"");
    }
}

Statement Database::Prepare(std::string_view sql, bool persistent) {
    sqlite3_stmt* statement = nullptr;
    const int code =
        sqlite3_prepare_v3(database_.get(), sql.data(), static_cast<int>(sql.size()),
                           persistent ? SQLITE_PREPARE_PERSISTENT : 0, &statement, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement);
        Throw(database_.get(), code, "preparing \"" + std::string(sql) + "\"");
    }
    return Statement(database_.get(), statement);
}

int Database::Changes() const {
    return sqlite3_changes(database_.get());
}

bool Database::InTransaction() const {
    return sqlite3_get_autocommit(database_.get()) == 0;
}

void Database::RollBackQuietly() {
    // SQLite ends the transaction itself after some errors, and a ROLLBACK would then fail.
    if (InTransaction()) {
        sqlite3_exec(database_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Database::SetBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(database_.get(), milliseconds);
}

void Database::SetWalCommitHook(WalCommitHook hook, void* context) {
    if (hook == nullptr) {
        sqlite3_wal_hook(database_.get(), nullptr, nullptr);
        walHook_.reset();
        return;
    }
    // Kept with the connection: SQLite holds only the pointer.
    walHook_ = std::make_unique<WalCall>(WalCall{hook, context});
    // SQLite's automatic checkpoint uses this same slot, so setting or clearing a hook here turns
    // that checkpoint off.
    sqlite3_wal_hook(
        database_.get(),
        [](void* call, sqlite3*, const char*, int pages) {
            const auto* target = static_cast<const WalCall*>(call);
            target->hook(target->context, pages);
            return SQLITE_OK;
        },
        walHook_.get());
}

// Closing the last connection normally copies the log into the database and deletes it; this
// setting leaves both files as they are.
void Database::KeepWriteAheadLogOnClose() {
    sqlite3_db_config(database_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

Transaction::Transaction(Database& database, std::string_view what)
    : database_(database), what_(what) {
    try {
        // IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway
        // through the writes.
        database_.Execute("BEGIN IMMEDIATE");
    } catch (const Error& error) {
        throw Error(what_ + ": " + error.what(), error.Code());
    }
}

Transaction::~Transaction() {
    if (!committed_) {
        database_.RollBackQuietly();
    }
}

void Transaction::Commit() {
    try {
        database_.Execute("COMMIT");
    } catch (const Error& error) {
        // A failed COMMIT can leave the transaction open. After this rollback the destructor finds
        // none and does nothing.
        database_.RollBackQuietly();
        throw Error(what_ + ": " + error.what(), error.Code());
    }
    committed_ = true;
}

}  // namespace engine::sqlite
