#pragma once

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/particles/particle_simulation.h"
#include "engine/physics/physics_2d.h"
#include "engine/tween/tweens.h"

namespace engine {

/// Registers every engine component type and enum name with the scene registry. Safe to
/// call more than once.
void RegisterEngineComponents();

/// A world with every engine system plugged in: input and UI dispatch, physics, tweens and
/// particles. Members are ordered so that objects go first, then the systems they use.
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
    /// The particle emitters' stepper.
    ParticleSimulation& GetParticles() { return particles_; }

  private:
    InputSystem input_;
    World world_;
    Physics2D physics_;
    Tweens tweens_;
    ParticleSimulation particles_;
};

}  // namespace engine
