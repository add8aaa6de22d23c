#include "app/desktop/data_directory.h"

#include <SDL.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace app::desktop {

namespace {

constexpr const char* kFolderName = "bimbop";

std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return {};
    }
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
    return preferences.get();
}

void PrepareDataDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    if (directory.has_parent_path()) {
        std::filesystem::create_directories(directory.parent_path(), error);
    }
    // mkdir with the mode itself, so the directory is never open to others, even briefly.
    if (!error && ::mkdir(directory.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        error = std::error_code(errno, std::generic_category());
    }
    if (error) {
        throw std::runtime_error("cannot create the data directory " + directory.string() + ": " +
                                 error.message() +
                                 "; choose another with --data-dir or fix the permissions");
    }
    const bool isDirectory = std::filesystem::is_directory(directory, error);
    if (error) {
        throw std::runtime_error("cannot use the data directory " + directory.string() + ": " +
                                 error.message() + "; check the path and its permissions");
    }
    if (!isDirectory) {
        throw std::runtime_error("the data directory " + directory.string() +
                                 " is not a directory; choose another with --data-dir");
    }
}

}  // namespace app::desktop
