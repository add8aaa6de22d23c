#pragma once

#include <chrono>
#include <filesystem>

namespace engine {

/// Renames a damaged database file to "<name>.corrupt-<UTC time, e.g. 20261223T001500Z>"
/// (with "-2", "-3"... appended if that name is taken) and returns the new path. Its
/// write-ahead log and rollback journal move along under the matching names; its shared
/// memory index is removed. The database must be closed. Throws std::runtime_error naming
/// both paths when the rename fails.
std::filesystem::path MoveAsideCorruptDatabase(const std::filesystem::path& file,
                                               std::chrono::system_clock::time_point now);

}  // namespace engine
