/*
 * Drives one tap through a whole engine runtime without a window and checks that the button's
 * operation ran. The scene is loaded from JSON, a manual clock and a headless loop step the
 * frames, and the press and release go in through the runtime's input. The result is read back
 * from a counter component and from the event system's selection.
 */
#include <gtest/gtest.h>

#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/runtime/engine_runtime.h"
#include "engine/core/operations.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

namespace engine {
namespace {

class Counter : public Component {
    ENGINE_COMPONENT("RuntimeTestCounter")
  public:
    void Count() { ++count; }
    int count = 0;
};

// A scene file through the registry, a finger on the screen through the input system, the
// event system's hit test, the button's binding and the operation registry: one path.
TEST(EngineRuntimeTest, ATapOnASceneButtonRunsItsBindingAndSelectsIt) {
    ManualClock clock;
    EngineRuntime runtime(clock);
    // Registration comes after the runtime is built, because a new runtime starts with fresh
    // registries, and before the load, which finds the component by its name.
    ComponentRegistry::Instance().Register<Counter>();
    OperationRegistry::Instance().Register("Count", &Counter::Count);
    World& world = runtime.GetWorld();
    const SceneLoadResult loaded = SceneLoader::LoadFromString(world, R"({"objects": [
      {"name": "Events", "components": [{"type": "EventSystem"}]},
      {"name": "Game", "components": [{"type": "RuntimeTestCounter"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
       "children": [
        {"name": "Start", "transform": {"position": [0, -300]}, "components": [
          {"type": "Image", "fields": {"size": [400, 160]}},
          {"type": "Button", "fields": {"onClick": [
            {"target": "Game", "component": "RuntimeTestCounter", "operation": "Count"}]}}]}]}]})");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    HeadlessLoop loop(world, clock);
    loop.RunFrames(1);

    SceneObject* start = world.Find("Canvas/Start");
    const Vector3 centre = start->GetTransform().Position();
    // Press takes a screen position, so the button's world centre is converted through the main
    // camera.
    const Vector2 screen = runtime.GetInput().MainCamera().WorldToScreen(centre.XY());
    runtime.GetInput().GetInput().Press(0, screen);
    // A frame runs between press and release, so the two reach the event system as separate steps.
    loop.RunFrames(1);
    runtime.GetInput().GetInput().Release(0);
    loop.RunFrames(1);

    // Exactly 1 means the tap was neither lost nor counted once for the press and again for the
    // release.
    EXPECT_EQ(world.Find("Game")->GetComponent<Counter>()->count, 1);
    EXPECT_EQ(EventSystem::Current(world)->CurrentSelectedGameObject(), start);
}

}  // namespace
}  // namespace engine
