#include "engine/runtime/engine_runtime.h"

#include "engine/audio/audio_registration.h"
#include "engine/particles/particle_registration.h"
#include "engine/physics/physics_components.h"
#include "engine/scene/component_registry.h"
#include "engine/tween/tween_names.h"
#include "engine/ui/ui_registration.h"

namespace engine {

void RegisterEngineComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    RegisterUiComponents(registry);
    RegisterPhysicsComponents(registry);
    RegisterParticleComponents(registry);
    RegisterAudioComponents(registry);
    RegisterTweenEnumNames();
}

EngineRuntime::EngineRuntime(Clock& clock)
    : world_(clock), physics_(world_), tweens_(world_), particles_(world_) {
    world_.AddSystem(&input_);
}

EngineRuntime::~EngineRuntime() {
    world_.Clear();
    world_.RemoveSystem(&input_);
}

}  // namespace engine
