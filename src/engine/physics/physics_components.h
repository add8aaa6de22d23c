#pragma once

namespace engine {

class ComponentRegistry;

/// Registers BoxCollider2D (fields size, offset, isTrigger, layer) and CircleCollider2D
/// (radius, offset, isTrigger, layer) for scene files; "enabled" comes with every type.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
