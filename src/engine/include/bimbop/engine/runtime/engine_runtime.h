#pragma once

#include <memory>

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/input/input_system.h"
#include "bimbop/engine/particles/particle_simulation.h"
#include "bimbop/engine/physics/physics_2d.h"
#include "bimbop/engine/tween/tweens.h"

namespace engine {

class ComponentRegistry;
class MainThreadQueue;
class OperationRegistry;
class Translations;

/// Registers every engine component type and enum name with the scene registry. Safe to
/// call more than once.
void RegisterEngineComponents();

/// The registries (with the engine's component types), the main-thread queue and the
/// translations (English until the launch picks a language) of one launch. While it lives, the
/// class-wide Instance() of each is this one; when it goes, the queue closes (a late post from
/// another thread is dropped) and the ones it replaced come back.
class LaunchInstances {
  public:
    LaunchInstances();
    ~LaunchInstances();
    LaunchInstances(const LaunchInstances&) = delete;
    LaunchInstances& operator=(const LaunchInstances&) = delete;

  private:
    std::shared_ptr<ComponentRegistry> components_;
    std::shared_ptr<OperationRegistry> operations_;
    std::shared_ptr<MainThreadQueue> queue_;
    std::shared_ptr<Translations> translations_;
    std::shared_ptr<ComponentRegistry> previousComponents_;
    std::shared_ptr<OperationRegistry> previousOperations_;
    std::shared_ptr<MainThreadQueue> previousQueue_;
    std::shared_ptr<Translations> previousTranslations_;
};

/// A world with every engine system plugged in: input and UI dispatch, physics, tweens and
/// particles, with fresh registries and a fresh main-thread queue: component types beyond the
/// engine's register after the runtime is made. Members are ordered so that objects go first, then
/// the systems they use, then the registries and queue.
class EngineRuntime {
  public:
    /// A world on `clock`, which must outlive the runtime, with the systems added.
    explicit EngineRuntime(Clock& clock);
    /// Destroys every object, kept across loads or not, before the systems.
    ~EngineRuntime();
    EngineRuntime(const EngineRuntime&) = delete;
    EngineRuntime& operator=(const EngineRuntime&) = delete;

    /// The world the systems are plugged into.
    World& GetWorld() { return world_; }
    /// The input step and main camera; inject input here.
    InputSystem& GetInput() { return input_; }
    /// The 2D physics, for queries.
    Physics2D& GetPhysics() { return physics_; }
    /// The tweens of this world.
    Tweens& GetTweens() { return tweens_; }

  private:
    LaunchInstances instances_;
    InputSystem input_;
    World world_;
    Physics2D physics_;
    Tweens tweens_;
    ParticleSimulation particles_;
};

}  // namespace engine
