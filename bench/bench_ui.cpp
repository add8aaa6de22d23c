/*
 * Times the UI's pointer handling on a screen of 200 objects: a frame while a piece is dragged, a
 * frame while a button is tapped, and a bare UI ray cast with no frame around it. Each benchmark
 * builds its own scene, feeds the pointer through the scene's input system and lets the headless
 * loop deliver it to the listeners.
 */
#include <benchmark/benchmark.h>

#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/input/input_system.h"
#include "bimbop/engine/platform/device.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_raycast.h"

namespace {

using namespace engine;

/// 200 UI objects: 20 panels in a column, each with 9 images in a row (buttons and
/// draggable pieces), on a 1080 x 1920 screen. The last piece follows the pointer.
struct UiScene {
    UiScene() {
        // Device() lies outside the scene, so this screen size stays set after the scene is gone.
        Device().screenWidth = 1080;
        Device().screenHeight = 1920;
        world.AddSystem(&inputSystem);
        world.CreateObject("EventSystem")->AddComponent<EventSystem>();
        SceneObject* root = world.CreateObject("Canvas");
        root->AddComponent<CanvasScaler>()->SetMatchWidthOrHeight(0.5f);
        root->AddComponent<Canvas>();
        for (int panel = 0; panel < 20; ++panel) {
            SceneObject* row = world.CreateObject("Panel", root);
            // Rows are 95 apart and 90 high: panel 0 sits at y = 900, panel 19 at y = -905.
            row->GetTransform().SetLocalPosition({0, 900.0f - panel * 95.0f, 0});
            row->AddComponent<Image>()->SetSize({1000, 90});
            for (int item = 0; item < 9; ++item) {
                SceneObject* cell = world.CreateObject("Item", row);
                cell->GetTransform().SetLocalPosition({-440.0f + item * 110.0f, 0, 0});
                cell->AddComponent<Image>()->SetSize({100, 80});
                // Items 0, 2, 4, 6 and 8 are buttons and the other four are draggable, which makes
                // 100 buttons and 80 pieces in all.
                if (item % 2 == 0) {
                    // The listener holds this scene's address, so the scene must not be copied or
                    // moved while its buttons can be clicked.
                    cell->AddComponent<Button>()->AddClickListener([this] { ++clicks; });
                } else {
                    // Overwritten by each draggable item, so it ends as item 7 of the bottom
                    // panel.
                    piece = cell;
                    auto* trigger = cell->AddComponent<EventTrigger>();
                    trigger->AddListener(PointerEventType::Drag, [cell](const PointerEventData& e) {
                        cell->GetTransform().SetPosition(ToVector3(e.worldPosition));
                    });
                }
            }
        }
        loop.RunFrames(1);
    }

    // Declared before the world, which is handed its address, so it is destroyed after the world.
    InputSystem inputSystem;
    ManualClock clock;
    World world{clock};
    HeadlessLoop loop{world, clock};
    SceneObject* piece = nullptr;
    long clicks = 0;
};

void BM_UiFrameWith200ObjectsAndADrag(benchmark::State& state) {
    UiScene scene;
    Input& input = scene.inputSystem.GetInput();
    const Vector2 start =
        scene.inputSystem.MainCamera().WorldToScreen(scene.piece->GetTransform().Position().XY());
    input.Press(0, start);
    // Lets the press be handled in a frame of its own, before the first move.
    scene.loop.RunFrames(1);
    int step = 0;
    for (auto _ : state) {
        // Climbs from 0 to 441 in steps of 7 and starts again: step 10 puts the pointer 70 right
        // of the start and 70 lower in y.
        const float offset = static_cast<float>(step++ % 64) * 7.0f;
        input.Move(0, start + Vector2{offset, -offset});
        scene.loop.RunFrames(1);
    }
    benchmark::DoNotOptimize(scene.piece->GetTransform().Position());
}
BENCHMARK(BM_UiFrameWith200ObjectsAndADrag)->Unit(benchmark::kMicrosecond);

void BM_UiFrameWith200ObjectsAndTaps(benchmark::State& state) {
    UiScene scene;
    Input& input = scene.inputSystem.GetInput();
    bool down = false;
    for (auto _ : state) {
        // Press and release take turns, one a frame, so a whole tap spans two iterations and the
        // figure is the mean of both kinds of frame.
        if (down) {
            input.Release(0);
        } else {
            input.Press(0, {100, 1800});
        }
        down = !down;
        scene.loop.RunFrames(1);
    }
    benchmark::DoNotOptimize(scene.clicks);
}
BENCHMARK(BM_UiFrameWith200ObjectsAndTaps)->Unit(benchmark::kMicrosecond);

void BM_UiRaycastOver200Objects(benchmark::State& state) {
    UiScene scene;
    const Camera& camera = scene.inputSystem.MainCamera();
    // Gathered once, outside the timed loop. The pointers refer to canvases in the scene, which
    // must outlive them.
    const std::vector<Canvas*> canvases = RefreshCanvases(scene.world, camera);
    // On the first item of the top panel: the walk starts with the bottom panel (drawn last,
    // so on top) and passes nearly every object before the hit.
    const Vector2 point = camera.ScreenToWorld({100, 1860});
    for (auto _ : state) {
        benchmark::DoNotOptimize(RaycastUi(canvases, point));
    }
}
BENCHMARK(BM_UiRaycastOver200Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
