#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"

namespace engine {

/// The script lines a level file carries for the level checker: its solution and a wrong
/// move that must not complete it.
struct LevelSolution {
    /// The path of the level's object in the scene ("Levels/Level01").
    std::string objectPath;
    /// The level file, as the scene named it (relative paths joined to the including file's).
    std::string file;
    /// The solution ("solution" in the file).
    std::vector<std::string> lines;
    /// A wrong move ("wrongMove"); empty when the file gives none.
    std::vector<std::string> wrongMove;
};

/// The outcome of a scene load: everything it built, or one error message naming the file,
/// the object path, the component and the field.
struct SceneLoadResult {
    bool ok = false;
    std::string error;
    /// The scene's root objects in file order.
    std::vector<Handle<SceneObject>> roots;
    /// The solutions of the included level files in file order.
    std::vector<LevelSolution> solutions;

    explicit operator bool() const { return ok; }
    /// The solution of the level whose object has that path, or nullptr.
    const LevelSolution* SolutionFor(std::string_view objectPath) const;
};

/// The outcome of rebuilding a level object: the new object, or why the old one stays.
struct SceneRebuildResult {
    /// The object now at the level's place: the new one, or the old one when nothing was rebuilt.
    Handle<SceneObject> object;
    /// Why the rebuild failed; empty on success and when nothing needed rebuilding.
    std::string error;
};

/// Builds scene files (JSON, see docs/scenes.md) into a world through the ComponentRegistry.
/// A load is all or nothing: every object, component and field is made and every reference
/// and binding resolved before anything wakes, and on failure the world is left unchanged
/// and no lifecycle call has run. Main thread only.
class SceneLoader {
  public:
    /// Adds the scene in `file` to the world as new root objects. Call it inside
    /// World::LoadScene to replace the current scene.
    static SceneLoadResult Load(World& world, const std::filesystem::path& file);
    /// Adds the scene in `text` as if it were read from `file`: errors name `file`, and
    /// included files are found relative to its folder.
    static SceneLoadResult LoadFromString(World& world, std::string_view text,
                                          const std::filesystem::path& file = "scene.json");

    /// Replaces the root object of an included level file with a new one built from the
    /// document the load read, at the same place in the hierarchy, and reads again every
    /// field outside the level that named an object inside it, so that those fields point to
    /// the new objects. The old object is deactivated, taken out of the hierarchy and
    /// destroyed at the end of the frame. All or nothing: on failure the old object is put
    /// back as it was and the error names the file, object and field.
    static SceneRebuildResult Rebuild(World& world, SceneObject& level);
    /// Rebuilds the level object when it has been active since it was built; an object that
    /// has not, or that no level file built, is returned as it is.
    static SceneRebuildResult Refresh(World& world, SceneObject& level);
};

}  // namespace engine
