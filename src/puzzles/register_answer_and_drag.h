#pragma once

namespace engine {
class ComponentRegistry;
}

namespace bimbop {

/// Registers the answer feedback and checkers, the drag puzzle and the steering puzzle with
/// the scene registry (their scene-set fields) and their bound operations with the operation
/// registry. Call at start-up, before any scene loads; safe to call again.
void RegisterAnswerAndDragComponents(engine::ComponentRegistry& registry);

}  // namespace bimbop
