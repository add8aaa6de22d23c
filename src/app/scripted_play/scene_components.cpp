/*
 * Fills the process-wide component registry with the engine's types first, then the game's, made
 * with the caller's services, and the puzzles' last.
 */
#include "app/scripted_play/scene_components.h"

#include "bimbop/engine/runtime/engine_runtime.h"
#include "engine/scene/component_registry.h"
#include "game/game_registration.h"
#include "puzzles/register_puzzles.h"

namespace app {

void RegisterSceneComponents(const bimbop::GameServices& services) {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    engine::RegisterEngineComponents();
    bimbop::RegisterGameComponents(services);
    bimbop::RegisterPuzzleComponents(registry);
}

}  // namespace app
