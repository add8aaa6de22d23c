/*
 * Brings a world's scene into the current language in two passes: outermost level objects are
 * rebuilt from their source, then the Text components found in the world are retranslated in
 * place.
 */
#include "engine/runtime/scene_language.h"

#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_source.h"
#include "engine/ui/text.h"

namespace engine {

std::vector<std::string> ShowSceneInCurrentLanguage(World& world) {
    // Handles are gathered first and rebuilt after the walk, so that no rebuild changes the
    // world's objects while ForEachObject is still going through them.
    std::vector<Handle<SceneObject>> levels;
    world.ForEachObject([&levels](SceneObject& object) {
        if (object.GetComponent<SceneSource>() == nullptr) {
            return;
        }
        for (const Transform* above = object.GetTransform().Parent(); above != nullptr;
             above = above->Parent()) {
            if (above->Object().GetComponent<SceneSource>() != nullptr) {
                return;  // rebuilt with the level that includes it
            }
        }
        levels.push_back(object.GetHandle());
    });
    std::vector<std::string> errors;
    for (const Handle<SceneObject>& level : levels) {
        // A level that is gone by its turn is skipped without an error.
        if (SceneObject* object = level.Get()) {
            if (SceneRebuildResult rebuilt = SceneLoader::Rebuild(world, *object);
                !rebuilt.error.empty()) {
                errors.push_back(std::move(rebuilt.error));
            }
        }
    }
    world.ForEachObject([](SceneObject& object) {
        if (Text* text = object.GetComponent<Text>()) {
            text->Retranslate();
        }
    });
    return errors;
}

}  // namespace engine
