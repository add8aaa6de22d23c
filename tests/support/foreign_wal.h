#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace engine::testing {

/// Puts beside `file` the write-ahead log of another database (one table, "scores"), as a stray
/// copy would leave it; returns the log's bytes. `file` must be closed, with no log of its own.
inline std::string PlaceForeignWriteAheadLog(const std::filesystem::path& file) {
    const TempDir elsewhere;
    const std::filesystem::path other = elsewhere.Path() / "other.sqlite";
    sqlite3* database = nullptr;
    sqlite3_open(other.c_str(), &database);
    // Kept open, and never checkpointed, so that its log still holds the table.
    sqlite3_exec(database,
                 "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                 "CREATE TABLE scores(player TEXT, points INTEGER)",
                 nullptr, nullptr, nullptr);
    std::filesystem::copy_file(other.string() + "-wal", file.string() + "-wal");
    sqlite3_close(database);
    std::ifstream in(file.string() + "-wal", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace engine::testing
