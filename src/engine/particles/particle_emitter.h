#pragma once

#include <span>
#include <vector>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/math/vector.h"
#include "engine/math/color.h"

namespace engine {

class Random;

/// One live particle, in world coordinates.
struct Particle {
    Vector3 position;
    /// World units per second.
    Vector3 velocity;
    Color color;
    /// Diameter in world units.
    float size = 0;
    float age = 0;
    float lifetime = 0;
    /// The world height it comes to rest at, for an emitter with a floor.
    float floorY = 0;
    /// Resting on the floor: it neither moves, ages nor fades any more.
    bool settled = false;
};

/// A simple particle effect: emits `rate` particles a second from its object's world
/// position, each flying off at `speed` within `spread` degrees around the object's up
/// direction, pulled down by `gravity`, fading from the start to the end colour over its
/// lifetime. Simulated by the world's ParticleSimulation with the world's Random, so a
/// seeded world replays the same particles. Runs only while active and enabled.
class ParticleEmitter : public Component {
    ENGINE_COMPONENT("ParticleEmitter")
  public:
    /// Particles emitted per second; not negative.
    float Rate() const { return rate_; }
    void SetRate(float perSecond);
    /// Seconds each particle lives; not negative.
    float Lifetime() const { return lifetime_; }
    void SetLifetime(float seconds);
    /// Initial speed in world units per second.
    float Speed() const { return speed_; }
    void SetSpeed(float unitsPerSecond) { speed_ = unitsPerSecond; }
    /// Particle diameter in world units.
    float Size() const { return size_; }
    void SetSize(float size) { size_ = size; }
    Color StartColor() const { return startColor_; }
    void SetStartColor(Color color) { startColor_ = color; }
    Color EndColor() const { return endColor_; }
    void SetEndColor(Color color) { endColor_ = color; }
    /// Downward acceleration in world units per second squared (negative pulls up).
    float Gravity() const { return gravity_; }
    void SetGravity(float acceleration) { gravity_ = acceleration; }
    /// Width in degrees of the emission cone around the object's up; 360 is all round.
    float Spread() const { return spread_; }
    void SetSpread(float degrees);
    /// Emission stops while this many particles live; not negative.
    int MaxParticles() const { return maxParticles_; }
    void SetMaxParticles(int count);
    /// How far below the emitter (world units) falling particles come to rest and stay, a
    /// little higher or lower each so that they heap up; 0, the default, is no floor.
    float FloorDepth() const { return floorDepth_; }
    /// Not negative.
    void SetFloorDepth(float depth);
    /// Whether enabling the emitter clears it and starts emitting.
    bool PlayOnEnable() const { return playOnEnable_; }
    void SetPlayOnEnable(bool play) { playOnEnable_ = play; }

    /// Starts emitting, and resumes if paused; with `withChildren` also every emitter below.
    void Play(bool withChildren = true);
    /// Stops emitting; live particles go on to the end of their lives.
    void Stop(bool withChildren = true);
    /// Freezes the effect where it is: particles neither move, age nor get emitted until
    /// Play. With `withChildren` also every emitter below this object, active or not.
    void Pause(bool withChildren = true);
    /// Removes every live particle.
    void Clear(bool withChildren = true);
    bool IsEmitting() const { return emitting_; }
    bool IsPaused() const { return paused_; }

    /// The live particles, oldest first, for a renderer to draw.
    std::span<const Particle> Particles() const { return particles_; }

    /// Ages, moves and emits by `seconds`; nothing while paused. Called by the simulation.
    void Simulate(float seconds, Random& random);

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    template <typename Action>
    void ForSelfAndChildren(bool withChildren, Action action);
    void Emit(Random& random);

    float rate_ = 10;
    float lifetime_ = 1;
    float speed_ = 2;
    float size_ = 0.1f;
    Color startColor_{1, 1, 1, 1};
    Color endColor_{1, 1, 1, 0};
    float gravity_ = 0;
    float spread_ = 360;
    float floorDepth_ = 0;
    int maxParticles_ = 100;
    bool playOnEnable_ = true;

    bool emitting_ = false;
    bool paused_ = false;
    float pendingEmission_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace engine
