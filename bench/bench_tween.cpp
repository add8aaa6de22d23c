#include <benchmark/benchmark.h>

#include <string>

#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/particles/particle_simulation.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/engine/tween/tweens.h"
#include "engine/particles/particle_emitter.h"
#include "engine/tween/fluent_tweens.h"
#include "engine/tween/table_tweens.h"

namespace {

// One frame of a busy level: 50 tweens running (half table-driven ping-pong moves, half
// looping fluent punches) and an emitter holding 200 live particles. The figure is the
// whole frame, frame loop included, so it is what the animation costs a 60 Hz frame.
void BM_FrameWithTweensAndParticles(benchmark::State& state) {
    engine::ManualClock clock;
    engine::World world(clock);
    engine::HeadlessLoop loop(world, clock);
    engine::Tweens tweens(world);
    engine::ParticleSimulation simulation(world);
    world.GetRandom().Seed(1);

    for (int i = 0; i < 50; ++i) {
        engine::SceneObject* object = world.CreateObject("piece" + std::to_string(i));
        if (i % 2 == 0) {
            engine::MoveTo(*object, {{"x", 3.0f}, {"y", 1.0f}, {"looptype", "pingPong"}});
        } else {
            engine::PunchScale(object->GetTransform(), {0.4f, 0.4f, 0}, 0.25f)
                .SetLoops(-1, engine::LoopType::Loop);
        }
    }
    auto* emitter = world.CreateObject("sparks")->AddComponent<engine::ParticleEmitter>();
    emitter->SetMaxParticles(200);
    emitter->SetRate(600);
    emitter->SetLifetime(1);
    emitter->SetGravity(9.8f);
    loop.RunFrames(60);
    if (tweens.Running() != 50 || emitter->Particles().size() != 200) {
        state.SkipWithError("the scene did not reach 50 tweens and 200 particles");
        return;
    }

    for (auto _ : state) {
        loop.RunFrames(1);
    }
    state.counters["tweens"] = static_cast<double>(tweens.Running());
    state.counters["particles"] = static_cast<double>(emitter->Particles().size());
}
BENCHMARK(BM_FrameWithTweensAndParticles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
