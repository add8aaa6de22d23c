/*
 * Runs a particle effect in world space. Awake registers the emitter with the world's
 * ParticleSimulation, and Play, Stop and Pause only set flags that Simulate reads. Each Simulate
 * step moves the live particles, removes the expired ones and then emits new ones through Emit, so
 * a new particle first moves in the following step.
 */
#include "engine/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "bimbop/engine/core/random.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/particles/particle_simulation.h"

namespace engine {

namespace {

// A float holds every integer up to 2^24 exactly, and dividing by a power of two adds no rounding,
// so 16777215 steps still give a value below 1.
constexpr int kRandomSteps = 1 << 24;

// A float in [0, 1) from the world's integer generator.
float Unit(Random& random) {
    return static_cast<float>(random.Range(0, kRandomSteps)) / kRandomSteps;
}

// t is not clamped: alpha going from 1 to 0 is 0.75 at t = 0.25, and a t above 1 overshoots the
// end colour.
Color Mix(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

}  // namespace

void ParticleEmitter::SetRate(float perSecond) {
    rate_ = std::max(0.0f, perSecond);
}

void ParticleEmitter::SetLifetime(float seconds) {
    lifetime_ = std::max(0.0f, seconds);
}

void ParticleEmitter::SetSpread(float degrees) {
    spread_ = std::clamp(degrees, 0.0f, 360.0f);
}

void ParticleEmitter::SetFloorDepth(float depth) {
    floorDepth_ = std::max(0.0f, depth);
}

void ParticleEmitter::SetMaxParticles(int count) {
    maxParticles_ = std::max(0, count);
}

template <typename Action>
void ParticleEmitter::ForSelfAndChildren(bool withChildren, Action action) {
    if (!withChildren) {
        action(*this);
        return;
    }
    for (ParticleEmitter* each : Object().GetComponentsInChildren<ParticleEmitter>(true)) {
        action(*each);
    }
}

void ParticleEmitter::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleEmitter& each) {
        each.emitting_ = true;
        each.paused_ = false;
    });
}

void ParticleEmitter::Stop(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleEmitter& each) {
        each.emitting_ = false;
        // Drops the fraction of a particle still owed, so a later Play starts counting from zero.
        // Pause keeps it.
        each.pendingEmission_ = 0;
    });
}

void ParticleEmitter::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleEmitter& each) { each.paused_ = true; });
}

void ParticleEmitter::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleEmitter& each) { each.particles_.clear(); });
}

void ParticleEmitter::Awake() {
    if (auto* simulation = GetWorld().FindSystem<ParticleSimulation>()) {
        simulation->Add(*this);
    } else {
        Log::Error("ParticleEmitter on '" + Object().Path() +
                   "': the world has no particle simulation; the effect does not run");
    }
}

void ParticleEmitter::OnEnable() {
    if (playOnEnable_) {
        // Clears first so that no particles from an earlier run reappear. Child emitters are left
        // alone here.
        Clear(false);
        Play(false);
    }
}

void ParticleEmitter::Simulate(float seconds, Random& random) {
    if (paused_) {
        return;
    }
    for (Particle& particle : particles_) {
        if (particle.settled) {
            continue;
        }
        particle.age += seconds;
        // Velocity changes before position and the new velocity moves the particle: from rest,
        // with gravity 10 and a step of 0.1, it reaches -1 and falls 0.1.
        particle.velocity.y -= gravity_ * seconds;
        particle.position = particle.position + particle.velocity * seconds;
        // Uses the lifetime stored at emission, which is above zero because nothing is emitted
        // otherwise. SetLifetime thus affects new particles only.
        particle.color = Mix(startColor_, endColor_, particle.age / particle.lifetime);
        if (floorDepth_ > 0 && particle.velocity.y < 0 && particle.position.y <= particle.floorY) {
            particle.position.y = particle.floorY;
            particle.velocity = {};
            particle.settled = true;
        }
    }
    // Settled particles never expire; they stay until Clear and count towards maxParticles_. The
    // erase keeps the order, oldest first.
    std::erase_if(particles_, [](const Particle& particle) {
        return !particle.settled && particle.age >= particle.lifetime;
    });
    if (!emitting_ || lifetime_ <= 0) {
        return;
    }
    // Carries fractions between steps: at rate 10 a step of 0.25 adds 2.5, so two are emitted and
    // 0.5 waits.
    pendingEmission_ += rate_ * seconds;
    const float due = std::floor(pendingEmission_);
    pendingEmission_ -= due;
    for (int i = 0; i < static_cast<int>(due); ++i) {
        // Particles due beyond the cap are dropped, not postponed, as their count has already been
        // subtracted.
        if (particles_.size() >= static_cast<std::size_t>(maxParticles_)) {
            break;
        }
        Emit(random);
    }
}

// Draws twice from random for each particle, first the angle and then the floor height, even
// without a floor; changing that alters what a seeded world replays. With floor depth 1 and size
// 0.1, floorY lies between 0.8 and 1.2 below the emitter.
void ParticleEmitter::Emit(Random& random) {
    const Transform& transform = GetTransform();
    constexpr float kDegrees = std::numbers::pi_v<float> / 180;
    const float offset = (Unit(random) - 0.5f) * spread_;
    // Angles count from the x axis, so 90 points up. A spread of 90 gives offsets from -45 to just
    // under 45.
    const float angle = (90 + transform.WorldRotationZ() + offset) * kDegrees;
    Particle particle;
    particle.position = transform.Position();
    particle.velocity = Vector3{std::cos(angle), std::sin(angle), 0} * speed_;
    particle.color = startColor_;
    particle.size = size_;
    particle.lifetime = lifetime_;
    // A heap a few particles high rather than one flat line.
    particle.floorY = particle.position.y - floorDepth_ + (Unit(random) - 0.5f) * 4 * size_;
    particles_.push_back(particle);
}

}  // namespace engine
