/*
 * Fills the process-wide registries with the engine's, game's and puzzles' components, then adds
 * ActiveSwitch and its three named operations.
 */
#include "app/scene_components.h"

#include "app/active_switch.h"
#include "engine/core/operations.h"
#include "engine/runtime/engine_runtime.h"
#include "engine/scene/component_registry.h"
#include "game/game_registration.h"
#include "puzzles/register_puzzles.h"

namespace app {

void RegisterSceneComponents(const bimbop::GameServices& services) {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    engine::RegisterEngineComponents();
    bimbop::RegisterGameComponents(services);
    bimbop::RegisterPuzzleComponents(registry);
    registry.Register<ActiveSwitch>();
    engine::OperationRegistry& operations = engine::OperationRegistry::Instance();
    // Operations are registered under strings, so a binding must spell the name exactly as here.
    operations.Register("Show", &ActiveSwitch::Show);
    operations.Register("Hide", &ActiveSwitch::Hide);
    operations.Register("SetShown", &ActiveSwitch::SetShown);
}

}  // namespace app
