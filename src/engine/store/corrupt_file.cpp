/*
 * Moves a corrupt SQLite database out of the way under a free, time-stamped name, so that its old
 * path can be used again. The journal files beside it move along under matching names, and the
 * shared-memory file is deleted.
 */
#include "engine/store/corrupt_file.h"

#include <ctime>
#include <stdexcept>
#include <string>
#include <system_error>

namespace engine {

namespace {

std::string UtcStamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    // The stamp takes 16 characters for a four-digit year and counts whole seconds, so two moves
    // within one second get the same stamp.
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::filesystem::path FreeName(const std::filesystem::path& base) {
    std::filesystem::path candidate = base;
    // Tries the base name, then "-2", "-3" and so on.
    for (int suffix = 2; std::filesystem::exists(candidate); ++suffix) {
        candidate = base.string() + "-" + std::to_string(suffix);
    }
    return candidate;
}

void RenameOrThrow(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error) {
        throw std::runtime_error("cannot move corrupt database " + from.string() + " to " +
                                 to.string() + ": " + error.message());
    }
}

}  // namespace

std::filesystem::path MoveAsideCorruptDatabase(const std::filesystem::path& file,
                                               std::chrono::system_clock::time_point now) {
    const std::filesystem::path target = FreeName(file.string() + ".corrupt-" + UtcStamp(now));
    RenameOrThrow(file, target);
    for (const char* companion : {"-wal", "-journal"}) {
        const std::filesystem::path from = file.string() + companion;
        if (std::filesystem::exists(from)) {
            // SQLite finds these files by the database's name plus the suffix, so they must follow
            // the new name.
            RenameOrThrow(from, target.string() + companion);
        }
    }
    std::error_code ignored;
    std::filesystem::remove(file.string() + "-shm", ignored);
    return target;
}

}  // namespace engine
