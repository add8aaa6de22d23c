#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bimbop/engine/log/log.h"
#include "bimbop/engine/particles/particle_simulation.h"
#include "engine/core/world_fixture.h"
#include "engine/particles/particle_emitter.h"

namespace engine::testing {
namespace {

class ParticleTest : public WorldTest {
  protected:
    void SetUp() override { world.GetRandom().Seed(7); }

    ParticleEmitter* MakeEmitter(const std::string& name, SceneObject* parent = nullptr) {
        auto* emitter = world.CreateObject(name, parent)->AddComponent<ParticleEmitter>();
        emitter->SetRate(120);
        emitter->SetLifetime(0.5f);
        return emitter;
    }

    // Built after the inherited world and before a test body adds emitters, and destroyed before
    // that world.
    ParticleSimulation simulation{world};
};

std::vector<Vector3> Positions(const ParticleEmitter& emitter) {
    // Holds copies, so earlier positions can still be compared after more frames have run.
    std::vector<Vector3> positions;
    for (const Particle& particle : emitter.Particles()) {
        positions.push_back(particle.position);
    }
    return positions;
}

TEST_F(ParticleTest, EmitsAtItsRateUpToItsMaximumAndParticlesDieAtTheirLifetime) {
    ParticleEmitter* emitter = MakeEmitter("Sparks");
    loop.RunFrames(15);
    // 15 frames are 0.25 s, and 120 * 0.25 = 30; the margin covers a particle at the frame
    // boundary.
    EXPECT_NEAR(static_cast<double>(emitter->Particles().size()), 30, 1);
    loop.RunFrames(60);
    // At 120 a second for half a second each, about 60 live at once.
    EXPECT_NEAR(static_cast<double>(emitter->Particles().size()), 60, 2);
    for (const Particle& particle : emitter->Particles()) {
        EXPECT_LT(particle.age, 0.5f);
    }
    emitter->SetMaxParticles(20);
    // One second outlasts the 0.5 s lifetime, so particles emitted under the old limit are gone by
    // the count.
    loop.RunFrames(60);
    EXPECT_EQ(emitter->Particles().size(), 20u);
    emitter->Stop();
    // 30 frames equal the lifetime; one more lets the last particle expire.
    loop.RunFrames(31);
    EXPECT_TRUE(emitter->Particles().empty());
}

TEST_F(ParticleTest, ParticlesFlyFromTheEmitterUnderGravityAndFadeToTheEndColour) {
    ParticleEmitter* emitter = MakeEmitter("Fountain");
    emitter->GetTransform().SetPosition({1, 2, 0});
    emitter->GetTransform().SetLocalEulerAngles({0, 0, -90});
    emitter->SetSpread(0);
    emitter->SetSpeed(3);
    emitter->SetGravity(10);
    // With a lifetime of 1 s the share of life passed equals the age, which the colour checks
    // below rely on.
    emitter->SetLifetime(1);
    emitter->SetStartColor({1, 0, 0, 1});
    emitter->SetEndColor({0, 0, 1, 0});
    emitter->SetSize(0.25f);
    loop.RunFrames(30);
    const Particle& oldest = emitter->Particles().front();
    const float age = oldest.age;
    // Turned a quarter clockwise, "up" points along +x.
    EXPECT_NEAR(oldest.position.x, 1 + 3 * age, 1e-3);
    // The ideal fall is 0.5 * 10 * age * age; the factor 0.9 leaves room for the error of moving
    // in steps. At age 0.5 that fall is 1.25, so y has to be below 2 - 1.125 = 0.875.
    EXPECT_LT(oldest.position.y, 2 - 0.5f * 10 * age * age * 0.9f);
    EXPECT_NEAR(oldest.velocity.y, -10 * age, 1e-3);
    EXPECT_NEAR(oldest.color.r, 1 - age, 1e-4);
    EXPECT_NEAR(oldest.color.b, age, 1e-4);
    EXPECT_EQ(oldest.size, 0.25f);
}

TEST_F(ParticleTest, WithAFloorFallingParticlesComeToRestInAHeapAndStayPastTheirLifetime) {
    ParticleEmitter* emitter = MakeEmitter("Confetti");
    emitter->GetTransform().SetPosition({0, 5, 0});
    emitter->SetSpeed(1);
    emitter->SetSpread(90);
    emitter->SetGravity(8);
    emitter->SetSize(0.1f);
    emitter->SetLifetime(3);
    emitter->SetMaxParticles(30);
    emitter->SetFloorDepth(4);
    loop.RunFrames(600);
    ASSERT_EQ(emitter->Particles().size(), 30u);
    float lowest = 5;
    float highest = -5;
    for (const Particle& particle : emitter->Particles()) {
        EXPECT_TRUE(particle.settled);
        EXPECT_EQ(particle.velocity.y, 0);
        lowest = std::min(lowest, particle.position.y);
        highest = std::max(highest, particle.position.y);
    }
    // Within two sizes of the floor either way, not all on one line.
    EXPECT_GE(lowest, 1 - 0.2f - 1e-4f);
    EXPECT_LE(highest, 1 + 0.2f + 1e-4f);
    EXPECT_GT(highest - lowest, 0.05f);
    // Settled particles leave only when the effect is cleared.
    emitter->Clear();
    EXPECT_TRUE(emitter->Particles().empty());
}

TEST_F(ParticleTest, PauseFreezesTheEffectAndWithChildrenItsChildEffectsWhereTheyAre) {
    for (bool withChildren : {true, false}) {
        SCOPED_TRACE(withChildren ? "with children" : "alone");
        ParticleEmitter* parent = MakeEmitter("Snow");
        ParticleEmitter* child = MakeEmitter("Flakes", &parent->Object());
        ParticleEmitter* grandchild = MakeEmitter("Dust", &child->Object());
        loop.RunFrames(20);
        const auto parentBefore = Positions(*parent);
        const auto childBefore = Positions(*child);
        const auto grandchildBefore = Positions(*grandchild);
        // Two empty lists would compare equal and let the freeze check pass without proving
        // anything.
        ASSERT_FALSE(childBefore.empty());

        parent->Pause(withChildren);
        loop.RunFrames(30);
        EXPECT_TRUE(parent->IsPaused());
        EXPECT_EQ(Positions(*parent), parentBefore);
        // In the second round this demands a difference: the child has to go on while its parent
        // stands still.
        EXPECT_EQ(Positions(*child) == childBefore, withChildren);
        EXPECT_EQ(Positions(*grandchild) == grandchildBefore, withChildren);

        parent->Play();
        loop.RunFrames(1);
        EXPECT_NE(Positions(*parent), parentBefore) << "Play resumes it";
        world.Destroy(&parent->Object());
    }
}

TEST_F(ParticleTest, ASeededWorldReplaysTheSameParticles) {
    auto run = [](std::uint64_t seed) {
        ManualClock clock;
        World world(clock);
        HeadlessLoop loop(world, clock);
        ParticleSimulation simulation(world);
        // Seeded before the emitter exists, so that its first particles already draw from this
        // seed.
        world.GetRandom().Seed(seed);
        auto* emitter = world.CreateObject("Burst")->AddComponent<ParticleEmitter>();
        emitter->SetRate(200);
        loop.RunFrames(20);
        return Positions(*emitter);
    };
    EXPECT_EQ(run(11), run(11));
    EXPECT_NE(run(11), run(12));
}

TEST_F(ParticleTest, RunsOnlyWhileActiveAndRestartsWhenEnabledAgain) {
    ParticleEmitter* emitter = MakeEmitter("Smoke");
    loop.RunFrames(10);
    const auto before = Positions(*emitter);
    emitter->Object().SetActive(false);
    loop.RunFrames(10);
    EXPECT_EQ(Positions(*emitter), before);
    emitter->Object().SetActive(true);
    // Checked before another frame runs: enabling itself clears the old particles, and emission
    // starts without a call to Play.
    EXPECT_TRUE(emitter->Particles().empty());
    EXPECT_TRUE(emitter->IsEmitting());
}

TEST(ParticleWithoutSimulationTest, AnEmitterInAWorldWithoutSimulationIsAnError) {
    ManualClock clock;
    World world(clock);
    LogCapture log;
    world.CreateObject("Level")->AddComponent<ParticleEmitter>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ParticleEmitter on 'Level'"));
}

TEST(ParticleSimulationTest, TakesInEmittersThatExistedBeforeIt) {
    ManualClock clock;
    World world(clock);
    HeadlessLoop loop(world, clock);
    // An emitter without a simulation logs an error, as the test above shows; this capture takes
    // it in.
    LogCapture log;
    auto* emitter = world.CreateObject("Early")->AddComponent<ParticleEmitter>();
    ParticleSimulation simulation(world);
    // Counted right after construction, so the constructor itself picks up the existing emitter.
    EXPECT_EQ(simulation.EmitterCount(), 1u);
    loop.RunFrames(30);
    EXPECT_FALSE(emitter->Particles().empty());
}

}  // namespace
}  // namespace engine::testing
