#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/result.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"

namespace app::desktop {

/// What one look at the watched files found and did.
struct LevelWatchChange {
    /// The level was built again from its changed file.
    bool reloaded = false;
    /// The sprites whose files changed, to be read again by whoever draws them.
    std::vector<std::string> sprites;
    /// Why the changed level file did not load ("<file>: object …: field …: problem"); the
    /// last good version stays. Empty when it loaded or did not change.
    std::string error;

    bool Any() const { return reloaded || !sprites.empty() || !error.empty(); }
};

/// Keeps one level of the running scene in step with its files for a level designer: when
/// the level file changes on disk the level is rebuilt from it in place (and stays active if
/// it was), and when a picture the level names changes its sprite is reported so that its
/// texture is dropped. A file that does not load leaves the last good level, logs the error
/// and shows it in a red banner over the level until a good version loads. The level manager
/// must be awake. Main thread only.
class LevelWatch {
  public:
    /// The object on screen that shows a load error.
    static constexpr const char* kBannerName = "LevelWatchError";

    /// Watches the level at the 0-based index of the level manager's list; the art folder is
    /// where its sprites' files are found. Throws std::runtime_error when there is no such
    /// level or it was not built from a level file.
    LevelWatch(engine::World& world, int levelIndex, std::filesystem::path artFolder);
    ~LevelWatch();
    LevelWatch(const LevelWatch&) = delete;
    LevelWatch& operator=(const LevelWatch&) = delete;

    /// Compares the files' modification times and sizes with the last look, and acts on what
    /// changed.
    LevelWatchChange Poll();

    /// The level file being watched.
    const std::filesystem::path& LevelFile() const { return levelFile_; }

  private:
    struct Stamp {
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool exists = false;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const std::filesystem::path& file);

    engine::SceneObject* Level() const;
    engine::Status Reload();
    void WatchSpritesOfLevel();
    void ShowError(const std::string& error);
    void HideError();

    engine::World& world_;
    int index_;
    std::filesystem::path artFolder_;
    std::filesystem::path levelFile_;
    Stamp levelStamp_;
    // By sprite name: the file it resolves to and how it looked.
    std::map<std::string, std::pair<std::filesystem::path, Stamp>> sprites_;
    engine::Handle<engine::SceneObject> banner_;
};

}  // namespace app::desktop
