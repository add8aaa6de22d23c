/*
 * Makes the game's component types known to the engine's registry, so that scene data can create
 * them and fill their fields by name. RegisterGameComponents first registers the tracker type and
 * the named operations, then the components with their field names and, where a constructor needs
 * outside services, a factory that supplies them. The field myGameTracker needs more than a plain
 * assignment: ReadTrackerReference checks the named asset while the scene is read, but stores only
 * its path.
 */
#include "game/game_registration.h"

#include <string>

#include "engine/scene/component_registry.h"
#include "game/amplitude_initilization.h"
#include "game/game_manager.h"
#include "game/hint_availability.h"
#include "game/hint_reference_object.h"
#include "game/language_switch.h"
#include "game/level_map.h"
#include "game/tracker_data.h"
#include "vantrel/analytics/tracker_registry.h"

namespace bimbop {

namespace {

// A tracker asset named by its resources path. Scenes load before the analytics module binds
// its trackers, so the field checks the asset and the reference finds the module's tracker
// when used.
engine::Status ReadTrackerReference(GameManager& manager, const nlohmann::json& value,
                                    const engine::FieldContext& /*context*/) {
    // An explicit null counts as success and clears the field, so that the reference names no
    // tracker.
    if (value.is_null()) {
        manager.myGameTracker = GameTrackerReference();
        return {};
    }
    if (!value.is_string()) {
        return engine::Failure(
            engine::scene_detail::Expected("a tracker asset's resources path", value));
    }
    const std::string path = value.get<std::string>();
    // The loaded object serves only the type check below; the manager keeps the path, not this
    // object.
    const auto tracker = vantrel::analytics::TrackerRegistry::LoadAsset(path);
    if (!tracker) {
        return engine::Failure(tracker.error());
    }
    // The registry returns a general tracker type, so the cast checks the concrete one while the
    // scene's path is still at hand for the message.
    if (dynamic_cast<const TrackerData*>(tracker->get()) == nullptr) {
        return engine::Failure("tracker asset '" + path + "' is not a " +
                               std::string(TrackerData::TYPE_NAME));
    }
    // Reached only after the checks have passed, so a failed read leaves the manager's earlier
    // reference as it was.
    manager.myGameTracker = GameTrackerReference(path);
    return {};
}

}  // namespace

void RegisterGameComponents(const GameServices& services) {
    TrackerData::RegisterTrackerType();
    GameManager::RegisterOperations();
    HintAvailability::RegisterOperations();
    LanguageSwitch::RegisterOperations();
    LevelMap::RegisterOperations();

    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    // Binds to the SDK itself, so the factories below stay valid after the `services` parameter is
    // gone.
    sdk::AdvertisingSdk& advertising = services.advertising;
    // The strings are the names that scene data uses, so changing one breaks the scenes that set
    // it.
    registry
        .Register<GameManager>([&advertising](engine::SceneObject& object) {
            return object.AddComponent<GameManager>(advertising);
        })
        .Field("GameWinPanel", &GameManager::GameWinPanel)
        .Field("hintObject", &GameManager::hintObject)
        .Field("levels", &GameManager::levels)
        .Field("levelText", &GameManager::levelText)
        .Field("winText", &GameManager::winText)
        .Field("praiseText", &GameManager::praiseText)
        .Custom("myGameTracker", ReadTrackerReference);
    registry
        .Register<HintAvailability>([&advertising](engine::SceneObject& object) {
            return object.AddComponent<HintAvailability>(advertising);
        })
        .Field("message", &HintAvailability::message)
        .Field("messageText", &HintAvailability::messageText)
        .Field("dimmedAlpha", &HintAvailability::dimmedAlpha)
        .Field("messageSeconds", &HintAvailability::messageSeconds)
        .Field("pollSeconds", &HintAvailability::pollSeconds);
    registry.Register<LevelMap>()
        .Field("content", &LevelMap::content)
        .Field("columns", &LevelMap::columns)
        .Field("tileSize", &LevelMap::tileSize)
        .Field("tilePitch", &LevelMap::tilePitch)
        .Field("viewTop", &LevelMap::viewTop)
        .Field("viewBottom", &LevelMap::viewBottom)
        .Field("solvedColor", &LevelMap::solvedColor)
        .Field("currentColor", &LevelMap::currentColor)
        .Field("lockedColor", &LevelMap::lockedColor)
        .Field("onPlay", &LevelMap::onPlay);
    registry.Register<LanguageSwitch>().Field("caption", &LanguageSwitch::caption);
    registry.Register<HintReferNceObject>().Field("hintObject", &HintReferNceObject::hintObject);
    // Captured by value: the factory owns a copy of the bundle, though its `advertising` member
    // still refers to the caller's SDK.
    registry.Register<AmplitudeInitilization>([services](engine::SceneObject& object) {
        return object.AddComponent<AmplitudeInitilization>(services);
    });
}

}  // namespace bimbop
