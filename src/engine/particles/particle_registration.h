#pragma once

namespace engine {

class ComponentRegistry;

/// Registers the particle emitter with the fields scene files may set. Call at start-up,
/// before any scene loads; safe to call again.
void RegisterParticleComponents(ComponentRegistry& registry);

}  // namespace engine
