#pragma once

#include <string_view>

#include "bimbop/engine/store/sqlite_database.h"

namespace sdk {

/// The meta key under which the outbox keeps the highest sequence it ever gave, so that a
/// sequence is never given twice even once the newest events have been deleted.
inline constexpr std::string_view kLastSequenceKey = "last_seq";

/// Creates the outbox's tables in an empty database, or brings an outbox of the earlier layout
/// (an AUTOINCREMENT sequence and a unique index over every insert_id) to the current one,
/// keeping every event, its sequence and the highest sequence given. Throws
/// engine::sqlite::Error; tables of the outbox's names but other columns fail with a schema
/// mismatch.
///
/// The layout keeps an append to two pages: the table's newest leaf and the newest entry of the
/// service's index. An insert_id is checked for a duplicate only when the caller handed it over
/// (an event given again after a restart); the index of those ids stays small.
void PrepareOutboxLayout(engine::sqlite::Database& database);

}  // namespace sdk
