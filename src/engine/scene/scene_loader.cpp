/*
 * Turns scene JSON into live objects and swaps a single level for a fresh copy of itself. Both
 * loading entry points parse first and hand the document to one shared build step, which works
 * inside a World::Batch and discards the roots it made if the builder fails. Rebuilding detaches
 * the old level, builds its replacement from the documents its SceneSource holds, then repeats the
 * outside fields that named objects in it. The old level is destroyed only once all of that has
 * succeeded, because until then it is what a failure puts back.
 */
#include "engine/scene/scene_loader.h"

#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_document.h"
#include "engine/scene/scene_source.h"

namespace engine {

namespace {

SceneLoadResult Build(World& world, const nlohmann::json& document,
                      const std::filesystem::path& file) {
    SceneLoadResult result;
    World::Batch batch(world);
    scene_detail::SceneBuilder builder(world);
    if (!builder.Build(document, file, file.generic_string())) {
        // Still inside the batch: nothing made here has had a lifecycle call.
        const std::vector<SceneObject*>& roots = builder.Roots();
        // Newest root first, the reverse of the order in which they were made.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            world.DiscardUnwoken(*it);
        }
        result.error = builder.Error();
        return result;
    }
    for (SceneObject* root : builder.Roots()) {
        result.roots.push_back(root->GetHandle());
    }
    result.solutions = builder.TakeSolutions();
    result.ok = true;
    return result;
}

// The fields outside the level that name objects in it, from the level's root and from every
// level it includes, keyed by the path of the object whose SceneSource keeps them.
std::vector<std::pair<std::string, InboundField>> InboundOf(SceneObject& level) {
    // Nested levels have a SceneSource of their own, so the search covers the whole subtree,
    // inactive objects included.
    std::vector<std::pair<std::string, InboundField>> inbound;
    std::vector<SceneSource*> sources = level.GetComponentsInChildren<SceneSource>(true);
    for (SceneSource* source : sources) {
        const std::string path = source->Object().Path();
        for (const InboundField& field : source->Inbound()) {
            const SceneObject* holder = field.holder.Get();
            // The holder may have been destroyed since the load, which leaves no field to read
            // again.
            if (holder == nullptr) {
                continue;
            }
            // Holders inside the level are replaced along with it, and the build reads their
            // fields from the document.
            if (!holder->GetTransform().IsChildOf(level.GetTransform())) {
                inbound.emplace_back(path, field);
            }
        }
    }
    return inbound;
}

// A load that failed before anything was built.
SceneLoadResult Unread(std::string error) {
    SceneLoadResult result;
    result.error = std::move(error);
    return result;
}

}  // namespace

SceneRebuildResult SceneLoader::Rebuild(World& world, SceneObject& level) {
    SceneRebuildResult result{level.GetHandle(), ""};
    const SceneSource* source = level.GetComponent<SceneSource>();
    const std::string path = level.Path();
    if (source == nullptr) {
        result.error =
            "object '" + path + "' was not built from a level file; it cannot be rebuilt";
        return result;
    }
    // Paths, parent, sibling index and active flag must all be taken before the level is detached
    // below, since detaching changes them.
    const std::vector<std::pair<std::string, InboundField>> inbound = InboundOf(level);
    Transform* parentTransform = level.GetTransform().Parent();
    SceneObject* parent = parentTransform == nullptr ? nullptr : &parentTransform->Object();
    const std::size_t index = level.GetTransform().SiblingIndex();
    const bool wasActive = level.ActiveSelf();
    // Out of the hierarchy first, so that no path of the new level can reach the old one.
    level.SetActive(false);
    level.GetTransform().SetParent(nullptr);

    // The batch lasts until the function returns, so the rollback below also runs inside it.
    World::Batch batch(world);
    scene_detail::SceneBuilder builder(world, source->Documents());
    bool built = builder.Rebuild(*source, parent, index);
    for (auto field = inbound.begin(); built && field != inbound.end(); ++field) {
        const Result<SceneObject*> keeper = builder.Resolve(field->first, *builder.Rebuilt());
        // When no SceneSource is found at that path, the field is still read again but not kept
        // for a later rebuild.
        SceneSource* kept = keeper ? (*keeper)->GetComponent<SceneSource>() : nullptr;
        if (kept != nullptr) {
            kept->Inbound().push_back(field->second);
        }
        built = builder.ReadAgain(field->second);
    }
    if (built) {
        result.object = builder.Rebuilt()->GetHandle();
        world.Destroy(&level);
        return result;
    }
    result.error = "rebuilding '" + path + "': " + builder.Error();
    // Null when the build failed before making the level's root.
    if (SceneObject* partial = builder.Rebuilt()) {
        world.DiscardUnwoken(partial);
    }
    level.GetTransform().SetParent(parentTransform);
    // The index counts among the parent's children, so the parent is set first: the second of
    // three levels returns to index 1.
    level.GetTransform().SetSiblingIndex(index);
    level.SetActive(wasActive);
    // The fields read again point at the discarded objects; read once more, they find the old.
    scene_detail::SceneBuilder restore(world, source->Documents());
    // Covers every collected field, even those the loop above never reached; results are ignored
    // so the first error is the one reported.
    for (const auto& field : inbound) {
        restore.ReadAgain(field.second);
    }
    return result;
}

SceneRebuildResult SceneLoader::Refresh(World& world, SceneObject& level) {
    const SceneSource* source = level.GetComponent<SceneSource>();
    // Unlike Rebuild, an object without a SceneSource is no error here.
    if (source == nullptr || !source->Used()) {
        return {level.GetHandle(), ""};
    }
    return Rebuild(world, level);
}

// The pointer refers into `solutions`, so it is valid only while this result lives and that vector
// is unchanged.
const LevelSolution* SceneLoadResult::SolutionFor(std::string_view objectPath) const {
    for (const LevelSolution& solution : solutions) {
        if (solution.objectPath == objectPath) {
            return &solution;
        }
    }
    return nullptr;
}

SceneLoadResult SceneLoader::Load(World& world, const std::filesystem::path& file) {
    const Result<nlohmann::json> document =
        scene_detail::ReadSceneFile(file, file.generic_string());
    return document ? Build(world, *document, file) : Unread(document.error());
}

// `file` itself is not opened, and the text bypasses the parsed-file cache that ReadSceneFile
// keeps.
SceneLoadResult SceneLoader::LoadFromString(World& world, std::string_view text,
                                            const std::filesystem::path& file) {
    const Result<nlohmann::json> document =
        scene_detail::ParseSceneText(text, file.generic_string());
    return document ? Build(world, *document, file) : Unread(document.error());
}

}  // namespace engine
