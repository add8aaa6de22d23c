#pragma once

namespace engine {
class ComponentRegistry;
}

namespace bimbop {

/// Registers every puzzle and presentation component with the scene registry and their
/// operations by name, and starts the puzzles' class-wide state afresh (a launch, a script's
/// restart included, is a new program start). Call at each launch, before any scene loads.
void RegisterPuzzleComponents(engine::ComponentRegistry& registry);

}  // namespace bimbop
