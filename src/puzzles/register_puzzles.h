#pragma once

namespace engine {
class ComponentRegistry;
}

namespace bimbop {

/// Registers every puzzle and presentation component with the scene registry and their
/// operations by name. Call at start-up, before any scene loads; safe to call again.
void RegisterPuzzleComponents(engine::ComponentRegistry& registry);

}  // namespace bimbop
