/*
 * Counts a scene's levels straight from its JSON. It walks the object tree through "children" and
 * returns the size of the first "levels" array found in a component of the game manager's type.
 * Entries that are not JSON objects are skipped.
 */
#include "app/command_line/scene_level_count.h"

#include <string>
#include <vector>

#include "engine/scene/scene_document.h"
#include "game/game_manager.h"

namespace app {

std::optional<int> SceneLevelCount(const std::filesystem::path& scene) {
    const auto document = engine::scene_detail::ReadSceneFile(scene, scene.string());
    if (!document || !document->is_object()) {
        return std::nullopt;
    }
    // A walk with its own stack: the file is outside input and may nest deeply.
    std::vector<const nlohmann::json*> objects;
    // Adds nothing when the key is absent or not an array. The pointers stay valid because the
    // document is not changed during the walk.
    const auto pushChildren = [&objects](const nlohmann::json& holder, const char* key) {
        const auto children = holder.find(key);
        if (children != holder.end() && children->is_array()) {
            for (const nlohmann::json& child : *children) {
                objects.push_back(&child);
            }
        }
    };
    pushChildren(*document, "objects");
    while (!objects.empty()) {
        // The last entry pushed is visited first, so siblings are searched from the end of their
        // list.
        const nlohmann::json& object = *objects.back();
        objects.pop_back();
        if (!object.is_object()) {
            continue;
        }
        const auto components = object.find("components");
        if (components != object.end() && components->is_array()) {
            for (const nlohmann::json& component : *components) {
                if (!component.is_object() ||
                    component.value("type", std::string()) != bimbop::GameManager::kTypeName) {
                    continue;
                }
                const auto fields = component.find("fields");
                if (fields == component.end() || !fields->is_object()) {
                    // A matching component without usable fields does not end the search.
                    continue;
                }
                const auto levels = fields->find("levels");
                if (levels != fields->end() && levels->is_array()) {
                    // An empty array gives 0, which differs from the nullopt for no list.
                    return static_cast<int>(levels->size());
                }
            }
        }
        pushChildren(object, "children");
    }
    return std::nullopt;
}

}  // namespace app
