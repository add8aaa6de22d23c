#pragma once

#include "game/game_services.h"

namespace app {

/// Registers every component type a game scene may hold, and their bound operations: the
/// engine's, the game flow's (made with these services), the puzzles' and the app's own scene
/// helpers. Call before each scene load that should use these services; the services must
/// outlive every component the scene creates.
void RegisterSceneComponents(const bimbop::GameServices& services);

}  // namespace app
