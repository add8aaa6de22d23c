#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::sqlite {

/// A failed SQLite call: the message names what was being done and SQLite's reason; the code
/// is SQLite's extended result code.
class Error : public std::runtime_error {
  public:
    /// An error with its message and SQLite's extended result code.
    Error(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
    /// SQLite's extended result code.
    int Code() const { return code_; }
    /// The bytes are not a database we can use: not one at all, damaged pages, or a header
    /// that allows reading only.
    bool IsCorruption() const;
    /// A statement did not compile: the tables are not the ones expected.
    bool IsSchemaMismatch() const;

  private:
    int code_;
};

/// The storage type of a column's value in the current row.
enum class ColumnType { Integer, Real, Text, Blob, Null };

/// One prepared statement. Bound text is copied, so the caller's strings may go at once; a
/// null column reads as empty text or zero.
class Statement {
  public:
    Statement() = default;
    /// Takes ownership of `statement`, prepared on `database`; made by Database::Prepare.
    Statement(sqlite3* database, sqlite3_stmt* statement)
        : database_(database), statement_(statement) {}

    /// Binds a copy of `text` to the 1-based parameter `index`; a bad index is not reported.
    Statement& Bind(int index, std::string_view text);
    /// Binds `number` to the 1-based parameter `index`; a bad index is not reported.
    Statement& Bind(int index, std::int64_t number);
    /// Runs to the next row: true when there is one, false when done. Throws Error naming
    /// `what` when the step fails.
    bool Step(std::string_view what);
    /// Runs a statement that returns no rows; throws Error naming `what` when it fails.
    void Run(std::string_view what);
    /// Ready to run again, with no bindings.
    void Reset();

    /// The storage type of the 0-based `column` in the current row.
    ColumnType TypeOf(int column) const;
    /// The 0-based `column` of the current row as text; null reads as empty.
    std::string Text(int column) const;
    /// The 0-based `column` of the current row as an integer; null reads as zero.
    std::int64_t Integer(int column) const;

  private:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    sqlite3* database_ = nullptr;
    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

/// One open database connection, closed on destruction.
class Database {
  public:
    /// How the file is opened.
    enum class Mode {
        /// Read and write, creating the file; never through a symbolic link at the file
        /// itself (the directories above it may be links).
        ReadWrite,
        /// A private database in memory: nothing reaches the disk.
        Memory,
        /// Read only, never creating the file; never through a symbolic link at the file
        /// itself.
        ReadOnly,
    };

    /// Throws Error naming the path when the file cannot be opened.
    Database(const std::filesystem::path& file, Mode mode);
    /// Takes over the open connection; the moved-from database holds none.
    Database(Database&&) noexcept = default;
    /// Closes this connection, then takes over the other's.
    Database& operator=(Database&&) noexcept = default;

    /// Runs one or more statements that return no rows; throws Error naming the statement.
    void Execute(std::string_view sql);
    /// Throws Error naming the statement when it does not compile. Persistent statements are
    /// kept for many runs.
    Statement Prepare(std::string_view sql, bool persistent = false);
    /// True inside an open transaction.
    bool InTransaction() const;
    /// The rows the last finished INSERT, UPDATE or DELETE changed.
    int Changes() const;
    /// Rolls back an open transaction, if any; never throws.
    void RollBackQuietly();
    /// Gives up on a lock held by another connection after this long.
    void SetBusyTimeout(int milliseconds);
    /// Called after every commit of this connection with the pages then in the write-ahead
    /// log. Replaces SQLite's automatic checkpoint, which then never runs on this connection.
    using WalCommitHook = void (*)(void* context, int walPages);
    /// Installs `hook` (called with `context`), or removes it when null.
    void SetWalCommitHook(WalCommitHook hook, void* context);
    /// Closing leaves the write-ahead log as it is instead of copying it into the file: for a
    /// file that is to be moved aside untouched.
    void KeepWriteAheadLogOnClose();

  private:
    struct Closer {
        void operator()(sqlite3* database) const;
    };
    struct WalCall {
        WalCommitHook hook;
        void* context;
    };
    // Before the connection, so that the connection closes first.
    std::unique_ptr<WalCall> walHook_;
    std::unique_ptr<sqlite3, Closer> database_;
};

/// A write transaction (BEGIN IMMEDIATE), rolled back on destruction unless committed.
class Transaction {
  public:
    /// Throws Error naming `what` when the transaction cannot start.
    Transaction(Database& database, std::string_view what);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    /// Throws Error naming `what` when the commit fails; the transaction is then rolled back.
    void Commit();

  private:
    Database& database_;
    std::string what_;
    bool committed_ = false;
};

}  // namespace engine::sqlite
