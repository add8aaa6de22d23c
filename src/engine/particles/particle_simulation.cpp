/*
 * Advances particle emitters during the tween phase, as a system of the world. The constructor
 * gathers the emitters already in the world, Add takes in further ones, and Step simulates those
 * that are alive, active and enabled. The list holds handles and owns nothing, so a destroyed
 * emitter reads as empty and is swept out at the next tween step.
 */
#include "bimbop/engine/particles/particle_simulation.h"

#include <algorithm>

#include "engine/particles/particle_emitter.h"

namespace engine {

ParticleSimulation::ParticleSimulation(World& world) : world_(world) {
    world_.AddSystem(this);
    world_.ForEachObject([this](SceneObject& object) {
        for (const auto& component : object.Components()) {
            if (auto* emitter = dynamic_cast<ParticleEmitter*>(component.get())) {
                Add(*emitter);
            }
        }
    });
}

ParticleSimulation::~ParticleSimulation() {
    world_.RemoveSystem(this);
}

void ParticleSimulation::Step(FramePhase phase) {
    if (phase != FramePhase::Tweens) {
        return;
    }
    std::erase_if(emitters_, [](const Handle<ParticleEmitter>& emitter) { return !emitter; });
    const float seconds = world_.Time().deltaTime;
    for (const Handle<ParticleEmitter>& handle : emitters_) {
        ParticleEmitter* emitter = handle.Get();
        if (emitter != nullptr && emitter->IsActiveAndEnabled()) {
            emitter->Simulate(seconds, world_.GetRandom());
        }
    }
}

void ParticleSimulation::Add(ParticleEmitter& emitter) {
    // A second entry for the same emitter would simulate it twice per step.
    if (std::none_of(emitters_.begin(), emitters_.end(),
                     [&](const Handle<ParticleEmitter>& each) { return each == &emitter; })) {
        emitters_.push_back(MakeHandle(&emitter));
    }
}

// Dead handles stay listed until the next tween step, so the list's size may be too high.
std::size_t ParticleSimulation::EmitterCount() const {
    return static_cast<std::size_t>(std::count_if(
        emitters_.begin(), emitters_.end(), [](const auto& emitter) { return bool(emitter); }));
}

}  // namespace engine
