/*
 * Each enabling schedules DD by its registered name, and DD pauses the emitter. The emitter is
 * looked up only when the delay has passed, so one added meanwhile is still found.
 */
#include "puzzles/test_particles.h"

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/log/log.h"
#include "engine/particles/particle_emitter.h"

namespace bimbop {

void TestParticles::OnEnable() {
    Invoke("DD", delay);
}

void TestParticles::DD() {
    auto* effect = Object().GetComponent<engine::ParticleEmitter>();
    if (effect == nullptr) {
        engine::Log::Error("TestParticles on '" + Object().Path() +
                           "': the object has no ParticleEmitter to pause");
        return;
    }
    effect->Pause(true);
}

}  // namespace bimbop
