/*
 * Sets up and tears down what one launch runs on. LaunchInstances creates the registries, the
 * main-thread queue and the translations, makes them current and puts the earlier ones back at the
 * end. EngineRuntime joins one world to its systems and empties that world before they go.
 */
#include "bimbop/engine/runtime/engine_runtime.h"

#include "engine/audio/audio_registration.h"
#include "engine/core/main_thread.h"
#include "engine/core/operations.h"
#include "engine/core/runtime_instance.h"
#include "engine/i18n/translations.h"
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

LaunchInstances::LaunchInstances()
    : components_(std::make_shared<ComponentRegistry>()),
      operations_(std::make_shared<OperationRegistry>()),
      queue_(std::make_shared<MainThreadQueue>()),
      translations_(std::make_shared<Translations>()),
      previousComponents_(RuntimeInstance<ComponentRegistry>::Install(components_)),
      previousOperations_(RuntimeInstance<OperationRegistry>::Install(operations_)),
      previousQueue_(RuntimeInstance<MainThreadQueue>::Install(queue_)),
      previousTranslations_(Translations::Install(translations_)) {
    // Must follow the installs: registration goes through ComponentRegistry::Instance(), which
    // would otherwise still give the previous registry.
    RegisterEngineComponents();
}

LaunchInstances::~LaunchInstances() {
    queue_->Close();
    // The previous instances return in the reverse order of the constructor's installs.
    Translations::Install(std::move(previousTranslations_));
    RuntimeInstance<MainThreadQueue>::Install(std::move(previousQueue_));
    RuntimeInstance<OperationRegistry>::Install(std::move(previousOperations_));
    RuntimeInstance<ComponentRegistry>::Install(std::move(previousComponents_));
}

EngineRuntime::EngineRuntime(Clock& clock)
    : world_(clock), physics_(world_), tweens_(world_), particles_(world_) {
    world_.AddSystem(&input_);
}

EngineRuntime::~EngineRuntime() {
    // Runs while physics_, tweens_ and particles_ still exist; as later members they would
    // otherwise be destroyed before world_ and its objects.
    world_.Clear();
    world_.RemoveSystem(&input_);
}

}  // namespace engine
