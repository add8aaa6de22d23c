#pragma once

#include "game/game_services.h"

namespace bimbop {

/// Registers the game-flow component types with their scene fields, the operations scenes
/// bind to controls, and the game tracker type with the analytics tracker registry. Call at
/// start-up before any scene loads and before the analytics module initialises; safe to call
/// again. The services must outlive every component the scenes create.
void RegisterGameComponents(const GameServices& services);

}  // namespace bimbop
