/*
 * Picks the folder for the game's saved data from the environment, with SDL as the last resort,
 * and creates it on request. The two steps are separate: choosing a default touches no folder
 * unless SDL is asked.
 */
#include "app/desktop/data_directory.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "engine/store/data_file.h"

namespace app::desktop {

namespace {

constexpr const char* kFolderName = "bimbop";

std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return {};
    }
    // A relative value counts as unset, since it would move the data with the working directory;
    // the caller then tries its next source.
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::filesystem::path DefaultDataDirectory() {
    if (const auto xdg = AbsoluteFromEnvironment("XDG_DATA_HOME"); !xdg.empty()) {
        return xdg / kFolderName;
    }
    if (const auto home = AbsoluteFromEnvironment("HOME"); !home.empty()) {
        return home / ".local" / "share" / kFolderName;
    }
    const std::unique_ptr<char, decltype(&SDL_free)> preferences(
        SDL_GetPrefPath(nullptr, kFolderName), &SDL_free);
    if (preferences == nullptr) {
        throw std::runtime_error(std::string("no data directory: neither XDG_DATA_HOME nor HOME "
                                             "is set, and SDL has no preference path: ") +
                                 SDL_GetError());
    }
    // The returned path copies the characters before `preferences` frees SDL's buffer.
    return preferences.get();
}

void PrepareDataDirectory(const std::filesystem::path& directory) {
    try {
        engine::CreateDataDirectory(directory);
    } catch (const std::runtime_error& problem) {
        // Keeps the original reason and adds what the player can do about it.
        throw std::runtime_error(std::string(problem.what()) +
                                 "; choose another with --data-dir or fix the permissions");
    }
}

}  // namespace app::desktop
