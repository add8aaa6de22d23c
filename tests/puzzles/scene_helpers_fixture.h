#pragma once

#include <gtest/gtest.h>

#include <string>

#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/input/input_system.h"
#include "bimbop/engine/particles/particle_simulation.h"
#include "bimbop/engine/physics/physics_2d.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/engine/tween/tweens.h"
#include "engine/scene/component_registry.h"
#include "puzzles/register_scene_and_helpers.h"

namespace bimbop::testing {

/// A 60-frames-per-second headless world with input, 2D physics, tweens and particles, and the
/// scene puzzles and helpers registered; 6 frames are 0.1 s.
class SceneHelpersTest : public ::testing::Test {
  protected:
    SceneHelpersTest() {
        RegisterScenePuzzleAndHelperComponents(engine::ComponentRegistry::Instance());
        world.AddSystem(&inputSystem);
    }
    // Objects go before the systems that their components reach.
    void TearDown() override {
        world.LoadScene([](engine::World&) {});
    }

    engine::SceneObject* Create(const std::string& name, engine::SceneObject* parent = nullptr) {
        return world.CreateObject(name, parent);
    }
    engine::Input& input() { return inputSystem.GetInput(); }

    // Declared before the world, which reaches it until its objects are gone.
    engine::InputSystem inputSystem;
    engine::ManualClock clock;
    engine::World world{clock};
    engine::HeadlessLoop loop{world, clock};
    engine::Tweens tweens{world};
    engine::Physics2D physics{world};
    engine::ParticleSimulation particles{world};
};

}  // namespace bimbop::testing
