#pragma once

namespace engine {

class ComponentRegistry;

/// Registers the sound components (SoundOnEnable, ButtonClickSound, SoundToggle) with their
/// fields, and SoundToggle's "Toggle" operation. Safe to call more than once.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
