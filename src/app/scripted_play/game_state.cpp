/*
 * Builds one JSON snapshot of the game from three sources: the level manager, the settings store
 * and the event system. The manager is looked up first, because without it there is no state to
 * report. The store then adds the level number and the event system the selection.
 */
#include "app/scripted_play/game_state.h"

#include "engine/ui/event_system.h"
#include "game/game_manager.h"

namespace app {

namespace {

// A handle that tests false counts as not showing and is not dereferenced.
bool Shows(const engine::Handle<engine::SceneObject>& object) {
    return object && object->ActiveSelf();
}

}  // namespace

std::optional<nlohmann::ordered_json> GameStateJson(const engine::World& world,
                                                    const engine::StoredSettings& store) {
    const bimbop::GameManager* manager = bimbop::GameManager::instance.Get();
    if (manager == nullptr) {
        return std::nullopt;
    }
    nlohmann::ordered_json activeLevels = nlohmann::ordered_json::array();
    // Indices count from 0: when the first and third of three levels show, the array is [0, 2].
    for (std::size_t i = 0; i < manager->levels.size(); ++i) {
        if (Shows(manager->levels[i])) {
            activeLevels.push_back(i);
        }
    }
    const engine::EventSystem* events = engine::EventSystem::Current(world);
    const engine::SceneObject* selected =
        events != nullptr ? events->CurrentSelectedGameObject() : nullptr;
    // Each element is a pair that begins with a string, which makes the library build an object
    // here and not an array.
    return nlohmann::ordered_json{
        {"levelNo", store.GetInt(std::string(bimbop::GameManager::LEVEL_KEY))},
        {"levelCount", manager->levels.size()},
        {"label", manager->levelText ? nlohmann::ordered_json(manager->levelText->GetText())
                                     : nlohmann::ordered_json(nullptr)},
        {"activeLevels", activeLevels},
        {"winPanel", Shows(manager->GameWinPanel)},
        {"hintPanel", Shows(manager->hintObject)},
        {"selected", selected != nullptr ? nlohmann::ordered_json(selected->Path())
                                         : nlohmann::ordered_json(nullptr)}};
}

}  // namespace app
