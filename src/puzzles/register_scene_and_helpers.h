#pragma once

namespace engine {
class ComponentRegistry;
}

namespace bimbop {

/// Registers the scene puzzles (ColorMix, CloudPuzzle), the presentation helpers (TextWritter,
/// DeActiveGame, TestParticles, CanvasSetter), ShakeDetect, MoveObject and the tween helpers:
/// their scene fields and enumeration names with the component registry, and the operations
/// that scenes bind or that delayed calls reach with the operation registry. Call at start-up,
/// before any scene loads; safe to call again.
void RegisterScenePuzzleAndHelperComponents(engine::ComponentRegistry& components);

}  // namespace bimbop
