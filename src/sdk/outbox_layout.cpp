/*
 * Brings the outbox's database to the current layout in one transaction, going by SQLite's
 * user_version: a database already there returns before the transaction opens, one without an
 * events table gets its tables, and an earlier one has its events copied into a new table that
 * takes the old one's place. The version number is written in that same transaction, so a failure
 * on the way leaves the earlier layout and its number together.
 */
#include "sdk/outbox_layout.h"

#include <string>

namespace sdk {

namespace {

using engine::sqlite::Database;
using engine::sqlite::Transaction;

// A database at this number or a higher one is left as it is.
constexpr int kLayoutVersion = 2;

// One text for the fresh table and the migrated one, so the two cannot differ. Without
// AUTOINCREMENT, SQLite may give a deleted highest seq again, hence the highest one kept in meta.
constexpr const char* kEventsColumns =
    "(seq INTEGER PRIMARY KEY, service TEXT NOT NULL, insert_id TEXT NOT NULL, "
    "event_type TEXT NOT NULL, time_ms INTEGER NOT NULL, session_id INTEGER NOT NULL, "
    "body TEXT NOT NULL, attempts INTEGER NOT NULL DEFAULT 0, "
    "last_result TEXT NOT NULL DEFAULT '', id_given INTEGER NOT NULL DEFAULT 1)";

// SQLite reports 0 where no version was ever set, so 0 alone does not mean an empty database; the
// events table decides that.
int LayoutVersion(Database& database) {
    auto version = database.Prepare("PRAGMA user_version");
    return version.Step("reading the outbox's layout version")
               ? static_cast<int>(version.Integer(0))
               : 0;
}

bool HasTable(Database& database, std::string_view name) {
    auto table = database.Prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
    table.Bind(1, name);
    return table.Step("reading the outbox's tables");
}

// The unique index covers just the rows with id_given set, so other rows may repeat an insert_id
// without a conflict.
void CreateIndexes(Database& database) {
    database.Execute("CREATE INDEX IF NOT EXISTS events_by_service ON events(service, seq)");
    database.Execute(
        "CREATE UNIQUE INDEX IF NOT EXISTS events_by_given_insert_id ON events(insert_id) "
        "WHERE id_given");
}

// The earlier layout: every insert_id was unique, so every kept event counts as one whose id
// was handed over, and the AUTOINCREMENT counter becomes the highest sequence given.
void MigrateFromFirstLayout(Database& database) {
    // That layout's upsert compiles only where insert_id is unique: without that the table is
    // not an outbox's (a schema mismatch).
    database.Prepare(
        "INSERT INTO events(service, insert_id, event_type, time_ms, session_id, body) "
        "VALUES(?, ?, ?, ?, ?, ?) ON CONFLICT(insert_id) DO NOTHING");
    // SQLite creates sqlite_sequence with the first AUTOINCREMENT table; naming it in a query
    // where it is missing would fail.
    const bool counted = HasTable(database, "sqlite_sequence");
    database.Execute(std::string("CREATE TABLE events_migrated") + kEventsColumns);
    database.Execute(
        "INSERT INTO events_migrated(seq, service, insert_id, event_type, time_ms, session_id, "
        "body, attempts, last_result, id_given) SELECT seq, service, insert_id, event_type, "
        "time_ms, session_id, body, attempts, last_result, 1 FROM events ORDER BY seq");
    // Has to come before the drop: SQLite deletes a table's sqlite_sequence row together with the
    // table.
    if (counted) {
        database
            .Prepare(
                "INSERT INTO meta(key, value) SELECT ?, seq FROM sqlite_sequence WHERE name = "
                "'events' ON CONFLICT(key) DO UPDATE SET value = max(CAST(value AS INTEGER), "
                "excluded.value)")
            .Bind(1, kLastSequenceKey)
            .Run("keeping the highest sequence given");
    }
    // The old table's indexes go with it, so the caller creates the indexes after this.
    database.Execute("DROP TABLE events");
    database.Execute("ALTER TABLE events_migrated RENAME TO events");
}

}  // namespace

void PrepareOutboxLayout(Database& database) {
    if (LayoutVersion(database) >= kLayoutVersion) {
        return;
    }
    Transaction transaction(database, "preparing the outbox's tables");
    database.Execute("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    if (HasTable(database, "events")) {
        MigrateFromFirstLayout(database);
    } else {
        database.Execute(std::string("CREATE TABLE events") + kEventsColumns);
    }
    CreateIndexes(database);
    database.Execute("PRAGMA user_version = " + std::to_string(kLayoutVersion));
    transaction.Commit();
}

}  // namespace sdk
