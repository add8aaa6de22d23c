#include "engine/scene/scene_loader.h"

#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_document.h"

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

}  // namespace

const LevelSolution* SceneLoadResult::SolutionFor(std::string_view objectPath) const {
    for (const LevelSolution& solution : solutions) {
        if (solution.objectPath == objectPath) {
            return &solution;
        }
    }
    return nullptr;
}

SceneLoadResult SceneLoader::Load(World& world, const std::filesystem::path& file) {
    SceneLoadResult result;
    const std::optional<nlohmann::json> document =
        scene_detail::ReadSceneFile(file, file.generic_string(), result.error);
    return document ? Build(world, *document, file) : result;
}

SceneLoadResult SceneLoader::LoadFromString(World& world, std::string_view text,
                                            const std::filesystem::path& file) {
    SceneLoadResult result;
    const std::optional<nlohmann::json> document =
        scene_detail::ParseSceneText(text, file.generic_string(), result.error);
    return document ? Build(world, *document, file) : result;
}

}  // namespace engine
