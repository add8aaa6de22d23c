#pragma once

#include <filesystem>
#include <string>

namespace app::desktop {

/// The data directory of play when none is given: $XDG_DATA_HOME/bimbop when that variable
/// holds an absolute path, else $HOME/.local/share/bimbop, else SDL's preference path for
/// the game. Throws std::runtime_error when none can be found.
std::filesystem::path DefaultDataDirectory();

/// Makes `directory` (and its missing parents); the directory itself, when this call makes
/// it, gets owner-only permissions. Throws std::runtime_error naming the path when
/// it cannot be made or is not a directory.
void PrepareDataDirectory(const std::filesystem::path& directory);

}  // namespace app::desktop
