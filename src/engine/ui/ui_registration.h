#pragma once

namespace engine {

class ComponentRegistry;

/// Registers every UI component type with the fields scene files may set, and the names of
/// the UI enumerations. Call at start-up, before any scene loads; safe to call again.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
