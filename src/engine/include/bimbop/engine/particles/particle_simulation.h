#pragma once

#include <cstddef>
#include <vector>

#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/world.h"

namespace engine {

class ParticleEmitter;

/// Steps every particle emitter of a world once per frame, at the tweens phase, by the
/// frame's game delta time and with the world's Random, in the order the emitters woke.
/// Adds itself to the world on construction (taking in emitters that already exist) and
/// removes itself on destruction, so it must not outlive the world; main thread only.
class ParticleSimulation : public FrameSystem {
  public:
    /// Joins `world` and takes in the emitters already on its objects.
    explicit ParticleSimulation(World& world);
    ~ParticleSimulation() override;
    ParticleSimulation(const ParticleSimulation&) = delete;
    ParticleSimulation& operator=(const ParticleSimulation&) = delete;

    /// At FramePhase::Tweens simulates every active, enabled emitter; other phases do nothing.
    void Step(FramePhase phase) override;
    /// Simulates the emitter from now on (an emitter already added is kept once).
    void Add(ParticleEmitter& emitter);
    /// The live emitters added, active or not.
    std::size_t EmitterCount() const;

  private:
    World& world_;
    std::vector<Handle<ParticleEmitter>> emitters_;
};

}  // namespace engine
