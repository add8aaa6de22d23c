#pragma once

#include <memory>

#include "bimbop/engine/store/stored_settings.h"
#include "game/game_manager.h"
#include "puzzles/anim_answer.h"
#include "scene_helpers_fixture.h"
#include "support/temp_dir.h"

namespace bimbop::testing {

/// A scene puzzle world with a level manager over two levels (on a real store in a temporary
/// directory) and the tick / cross feedback; the puzzles under test go under `level`.
class SolvedLevelTest : public SceneHelpersTest {
  protected:
    SolvedLevelTest() {
        world.SetStore(store.get());
        level = Create("Level0");
        engine::SceneObject* next = Create("Level1");
        next->SetActive(false);
        manager = Create("Game")->AddComponent<GameManager>();
        manager->levels = {level->GetHandle(), next->GetHandle()};
        tick = Create("Tick");
        tick->SetActive(false);
        engine::SceneObject* cross = Create("Cross");
        cross->SetActive(false);
        auto* feedback = Create("Feedback")->AddComponent<AnimAnswer>();
        feedback->Tick = tick->GetHandle();
        feedback->Cross = cross->GetHandle();
    }
    void TearDown() override {
        SceneHelpersTest::TearDown();
        world.SetStore(nullptr);
    }

    /// True once a puzzle has reported its level solved: the level-end sequence is running.
    bool LevelEnding() { return world.Routines().RunningOn(*manager) > 0; }
    /// The tick is showing at `where` (world position).
    bool TickShownAt(const engine::Transform& where) const {
        return tick->ActiveSelf() && tick->GetTransform().Position() == where.Position();
    }

    engine::testing::TempDir dir;
    std::unique_ptr<engine::StoredSettings> store = engine::StoredSettings::Open(dir.Path());
    engine::SceneObject* level = nullptr;
    GameManager* manager = nullptr;
    engine::SceneObject* tick = nullptr;
};

}  // namespace bimbop::testing
