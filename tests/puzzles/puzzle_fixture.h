#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/math/vector.h"
#include "bimbop/engine/runtime/engine_runtime.h"
#include "bimbop/engine/store/stored_settings.h"
#include "bimbop/engine/time/clock.h"
#include "engine/input/screen_guard.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "game/game_manager.h"
#include "puzzles/register_answer_and_drag.h"
#include "support/temp_dir.h"

namespace bimbop::testing {

/// Close enough for positions that went through the canvas scale.
inline constexpr float kNear = 1e-4f;

/// A headless world with every engine system at 60 frames per second, a real store in a
/// temporary directory, and a 1080 x 1920 screen on which one world unit is 192 canvas
/// reference pixels. Load() builds the scene every puzzle needs, with the test's puzzle as
/// the children of the first level, "Canvas/Level1", which the level manager then starts.
class PuzzleTest : public ::testing::Test {
  protected:
    PuzzleTest() : store(engine::StoredSettings::Open(dir.Path())) {
        world.SetStore(store.get());
        engine::RegisterEngineComponents();
        RegisterAnswerAndDragComponents(engine::ComponentRegistry::Instance());
    }

    /// Loads the scene with `levelChildren` (a JSON array of object definitions) inside
    /// Canvas/Level1, adds the level manager and starts the level. The canvas places its
    /// children in reference pixels: 192 to the world unit, centred on the origin.
    void Load(std::string_view levelChildren = "[]") {
        const std::string scene = R"({"objects": [
          {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
          {"name": "Feedback", "components": [{"type": "AnimAnswer",
            "fields": {"Tick": "Canvas/Tick", "Cross": "Canvas/Cross"}}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Level1", "active": false, "children": )" +
                                  std::string(levelChildren) + R"(},
            {"name": "Level2", "active": false},
            {"name": "WinPanel", "active": false},
            {"name": "Tick", "active": false,
             "components": [{"type": "Image", "fields": {"raycastTarget": false}}]},
            {"name": "Cross", "active": false,
             "components": [{"type": "Image", "fields": {"raycastTarget": false}}]}]}]})";
        const engine::SceneLoadResult result = engine::SceneLoader::LoadFromString(world, scene);
        ASSERT_TRUE(result.ok) << result.error;
        auto* manager = world.CreateObject("Game")->AddComponent<GameManager>();
        manager->levels = {Find("Canvas/Level1").GetHandle(), Find("Canvas/Level2").GetHandle()};
        manager->GameWinPanel = Find("Canvas/WinPanel").GetHandle();
        manager->GameStart();
        log.Clear();
    }

    engine::SceneObject& Find(std::string_view path) {
        engine::SceneObject* object = world.Find(path);
        if (object == nullptr) {
            throw std::runtime_error("no object at " + std::string(path));
        }
        return *object;
    }
    template <typename T>
    T& Get(std::string_view path) {
        T* component = Find(path).GetComponent<T>();
        if (component == nullptr) {
            throw std::runtime_error(std::string(path) + " has no " + std::string(T::kTypeName));
        }
        return *component;
    }
    engine::SceneObject& TickMark() { return Find("Canvas/Tick"); }
    engine::SceneObject& CrossMark() { return Find("Canvas/Cross"); }

    /// Runs past the level manager's 2-second level-end wait; true when the win panel shows.
    bool LevelCompletedAfterWait() {
        loop.RunFor(2.1);
        return Find("Canvas/WinPanel").ActiveSelf();
    }

    // Touches at world points; each runs the frame that takes them in.
    void Press(engine::Vector2 at, int finger = 0) {
        ASSERT_TRUE(runtime.GetInput().PressAtWorld(finger, at));
        loop.RunFrames(1);
    }
    void MoveTo(engine::Vector2 at, int finger = 0) {
        ASSERT_TRUE(runtime.GetInput().MoveToWorld(finger, at));
        loop.RunFrames(1);
    }
    void Release(int finger = 0) {
        ASSERT_TRUE(runtime.GetInput().GetInput().Release(finger));
        loop.RunFrames(1);
    }

    /// The number of log lines at `level` that are exactly `line`.
    int CountLines(engine::LogLevel level, std::string_view line) const {
        int found = 0;
        for (const std::string& logged : log.Lines(level)) {
            found += logged == line ? 1 : 0;
        }
        return found;
    }

    engine::testing::ScreenGuard screen{1080, 1920};
    engine::testing::TempDir dir;
    std::unique_ptr<engine::StoredSettings> store;
    engine::LogCapture log;
    engine::ManualClock clock;
    // Destroys every object before the systems, and before the store goes.
    engine::EngineRuntime runtime{clock};
    engine::World& world = runtime.GetWorld();
    engine::HeadlessLoop loop{world, clock};
};

}  // namespace bimbop::testing
