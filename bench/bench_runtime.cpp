/*
 * Times one whole frame of the engine runtime with UI, dragging, collisions, tweens and particles
 * all active at once. The scene is built and run for 120 frames before timing, then a finger is
 * pressed once and moved before every timed frame. The runtime owns the world, input and tweens
 * that the benchmark reaches through it, while a headless loop drives the frames.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/platform/device.h"
#include "bimbop/engine/runtime/engine_runtime.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/tween/table_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;

/// Slides its object along x, like a dragged piece over the targets.
class Slider : public Component {
    ENGINE_COMPONENT("BenchSlider")
  public:
    explicit Slider(float phase) : phase_(phase) {}
    void Update() override {
        Vector3 position = GetTransform().LocalPosition();
        position.x = 3 * std::sin(static_cast<float>(GetWorld().Time().time) + phase_);
        GetTransform().SetLocalPosition(position);
    }

  private:
    float phase_;
};

/// A busy level: 200 UI objects under a canvas with a finger dragging over them, 50
/// colliders (10 of them moving triggers), 50 looping tweens and a 200-particle emitter.
void BM_FrameOfABusyLevel(benchmark::State& state) {
    ManualClock clock;
    EngineRuntime runtime(clock);
    World& world = runtime.GetWorld();
    HeadlessLoop loop(world, clock);
    world.CreateObject("Events")->AddComponent<EventSystem>();
    SceneObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    for (int i = 0; i < 200; ++i) {
        SceneObject* widget = world.CreateObject("widget", canvas);
        // Ten columns 100 apart and twenty rows 90 apart: i = 37 lands at x = 250, y = -630. The
        // 90 x 80 images leave a gap of 10 both ways.
        widget->GetTransform().SetLocalPosition(
            {static_cast<float>(i % 10) * 100 - 450, static_cast<float>(i / 10) * 90 - 900, 0});
        widget->AddComponent<Image>()->SetSize({90, 80});
        // By i % 4 the widgets split into 50 buttons, 50 with text, 50 with a scale tween and 50
        // plain images.
        if (i % 4 == 0) {
            widget->AddComponent<Button>();
        } else if (i % 4 == 1) {
            widget->AddComponent<Text>()->SetText("7");
        }
        if (i % 4 == 2) {
            ScaleTo(*widget, {{"x", 1.2}, {"y", 1.2}, {"time", 0.8}, {"looptype", "pingPong"}});
        }
    }
    for (int i = 0; i < 50; ++i) {
        SceneObject* body = world.CreateObject("body");
        body->GetTransform().SetLocalPosition(
            {static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 2.0f, 0});
        body->AddComponent<BoxCollider2D>()->SetTrigger(i % 5 == 0);
        // Multiples of 5 fall in columns 0 and 5, two in each of the five rows. The slider
        // replaces only x, so each mover keeps to its row.
        if (i % 5 == 0) {
            body->AddComponent<Slider>(static_cast<float>(i));
        }
    }
    auto* emitter = world.CreateObject("confetti")->AddComponent<ParticleEmitter>();
    emitter->SetRate(400);
    emitter->SetMaxParticles(200);
    emitter->Play();
    loop.RunFrames(120);

    const Vector2 centre{Device().screenWidth / 2.0f, Device().screenHeight / 2.0f};
    // Pressed once and never released, so every timed frame is part of the same drag.
    runtime.GetInput().GetInput().Press(0, centre);
    int frame = 0;
    for (auto _ : state) {
        // Runs from 0 to 99, one pixel a frame, then jumps back to the start, which keeps the
        // finger near the centre for any number of iterations.
        const float offset = static_cast<float>(frame++ % 100);
        runtime.GetInput().GetInput().Move(0, {centre.x + offset, centre.y - offset});
        loop.RunFrames(1);
    }
    // Read after the last frame, to show whether the load was still there when timing ended.
    state.counters["tweens"] = static_cast<double>(runtime.GetTweens().Running());
    state.counters["particles"] = static_cast<double>(emitter->Particles().size());
}
BENCHMARK(BM_FrameOfABusyLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
