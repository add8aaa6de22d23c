#pragma once

#include <nlohmann/json.hpp>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bimbop/engine/core/world.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_source.h"

namespace engine::scene_detail {

/// One scene load in progress: creates the objects and components of a document (following
/// includes) inside the caller's World::Batch, then reads every field once all objects exist,
/// so that references may point forwards. Stops at the first error. The root of every included
/// level file gets a SceneSource, with the fields outside the level that name objects inside it.
class SceneBuilder {
  public:
    /// `documents` holds level files already read (a rebuild); included files not in it are
    /// read from disk and added.
    /// Values with sibling keys ("answer.de") and texts are read in the current language.
    explicit SceneBuilder(World& world, std::shared_ptr<SceneDocuments> documents = nullptr);

    /// Builds the scene document read from `file` (shown as `name` in errors). False with
    /// Error() set on failure; the caller then discards Roots().
    bool Build(const nlohmann::json& document, const std::filesystem::path& file, std::string name);

    /// Builds the level that `source` describes again, as the `index`th child of `parent` (a
    /// root when null). False with Error() set on failure; the caller then discards Rebuilt().
    bool Rebuild(const SceneSource& source, SceneObject* parent, std::size_t index);
    /// The object Rebuild made (perhaps unfinished, on failure), or null when it made none.
    SceneObject* Rebuilt() const { return rebuilt_; }
    /// Reads a field kept from an earlier load again, resolving paths in this build first.
    bool ReadAgain(const InboundField& field);

    const std::string& Error() const { return error_; }
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    std::vector<LevelSolution> TakeSolutions() { return std::move(solutions_); }

    /// The object at an absolute or relative path (see FieldContext::Resolve).
    Result<SceneObject*> Resolve(std::string_view path, SceneObject& holder) const;

  private:
    // A file of the scene: the main file or an included one.
    struct Source {
        std::filesystem::path path;
        std::string name;
        // The file's path relative to the scenes folder: the catalogue context of its texts.
        std::string context;
    };
    // Field values waiting for every object to exist.
    struct PendingFields {
        SceneObject* object;
        Component* component;  // nullptr for the object's transform
        const ComponentTypeInfo* type;
        const nlohmann::json* fields;
        const Source* source;
    };

    // A level file's root object made by this build.
    struct LevelRoot {
        SceneObject* object;
        std::string documentKey;
        const Source* source;
    };
    // The objects that one field's paths resolved to.
    struct FieldUse {
        const PendingFields* pending;
        std::string key;
        std::vector<SceneObject*> objects;
    };

    bool BuildObject(const nlohmann::json& definition, SceneObject* parent, std::size_t index,
                     const Source& source, bool levelFile, SceneObject** built = nullptr);
    // The definition's name once it and every member are known to be valid, else nullopt with
    // the error set; a level file's root may also carry its solution and wrong move.
    std::optional<std::string> CheckedObjectName(const nlohmann::json& definition,
                                                 SceneObject* parent, std::size_t index,
                                                 const Source& source, bool levelFile);
    SceneObject* CreateNamedObject(const std::string& name, SceneObject* parent);
    // The active flag, the transform (read later, with the other fields) and the components.
    bool ReadObjectMembers(const nlohmann::json& definition, SceneObject& object,
                           const Source& source);
    // A level root's solution and wrong move, kept for the level checker.
    bool ReadLevelLines(const nlohmann::json& definition, const std::string& path,
                        const Source& source);
    bool BuildChildren(const nlohmann::json& definition, SceneObject& object, const Source& source);
    // `built`, when given, receives the level's root as soon as it exists, even on failure.
    bool BuildLevel(const nlohmann::json& level, SceneObject* parent, std::size_t index,
                    const Source& source, std::string documentKey, SceneObject** built = nullptr);
    bool BuildEntry(const nlohmann::json& entry, SceneObject* parent, std::size_t index,
                    const Source& source);
    bool Include(const nlohmann::json& entry, SceneObject* parent, std::size_t index,
                 const Source& source);
    bool AddComponents(const nlohmann::json& list, SceneObject& object, const Source& source);
    bool ReadFields(const PendingFields& pending);
    // The definition's member in the current language ("active.de" over "active"), or null.
    const nlohmann::json* MemberInLanguage(const nlohmann::json& definition,
                                           const std::string& member) const;
    // Where `file` sits below the folder of the scene file this build started from.
    std::string ContextOf(const std::filesystem::path& file) const;
    // Reads every field waiting for its objects, then attaches the level roots' sources.
    bool ReadPendingFields();
    /// Gives every level root its SceneSource and the fields outside it that name its objects.
    void AttachSources();
    bool Fail(const Source& source, std::string_view objectPath, std::string_view problem);

    World& world_;
    std::string language_;
    std::filesystem::path scenesFolder_;
    std::deque<Source> sources_;
    // Field objects with their sibling keys resolved; PendingFields point into them.
    std::deque<nlohmann::json> resolvedFields_;
    std::shared_ptr<SceneDocuments> documents_;
    // The files being included, outermost first, as (canonical path, name) for cycle checks.
    std::vector<std::pair<std::filesystem::path, std::string>> includeStack_;
    std::unordered_map<std::string, SceneObject*> byPath_;
    std::vector<SceneObject*> roots_;
    std::deque<PendingFields> pending_;
    std::vector<LevelRoot> levelRoots_;
    std::vector<FieldUse> uses_;
    SceneObject* rebuilt_ = nullptr;
    std::vector<LevelSolution> solutions_;
    std::string error_;
};

}  // namespace engine::scene_detail
