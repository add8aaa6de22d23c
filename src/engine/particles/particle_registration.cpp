/*
 * Binds the names that scene data may use for an emitter's settings to the setters that receive
 * them, in one chained registration on the registry it is given.
 */
#include "engine/particles/particle_registration.h"

#include "engine/particles/particle_emitter.h"
#include "engine/scene/component_registry.h"

namespace engine {

void RegisterParticleComponents(ComponentRegistry& registry) {
    // The strings are the keys as scenes spell them, so changing one breaks the scenes that use
    // it.
    registry.Register<ParticleEmitter>()
        .Setter("rate", &ParticleEmitter::SetRate)
        .Setter("lifetime", &ParticleEmitter::SetLifetime)
        .Setter("speed", &ParticleEmitter::SetSpeed)
        .Setter("size", &ParticleEmitter::SetSize)
        .Setter("startColor", &ParticleEmitter::SetStartColor)
        .Setter("endColor", &ParticleEmitter::SetEndColor)
        .Setter("gravity", &ParticleEmitter::SetGravity)
        .Setter("spread", &ParticleEmitter::SetSpread)
        .Setter("floorDepth", &ParticleEmitter::SetFloorDepth)
        .Setter("maxParticles", &ParticleEmitter::SetMaxParticles)
        .Setter("playOnEnable", &ParticleEmitter::SetPlayOnEnable);
}

}  // namespace engine
