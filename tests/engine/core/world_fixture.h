#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/time/clock.h"

namespace engine::testing {

/// A world on a manual clock at 60 frames per second.
class WorldTest : public ::testing::Test {
  protected:
    // Objects go before the derived fixture's members that their components write to.
    void TearDown() override {
        world.LoadScene([](World&) {});
    }

    ManualClock clock;
    World world{clock};
    HeadlessLoop loop{world, clock};
};

/// Writes every lifecycle call into a shared journal as "<name>.<hook>".
class Recorder : public Component {
    ENGINE_COMPONENT("Recorder")
  public:
    Recorder(std::vector<std::string>& journal, std::string name)
        : journal_(journal), name_(std::move(name)) {}

    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void LateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { Note("quit"); }

  private:
    void Note(const std::string& hook) { journal_.push_back(name_ + "." + hook); }
    std::vector<std::string>& journal_;
    std::string name_;
};

}  // namespace engine::testing
