#include <benchmark/benchmark.h>

#include "engine/core/headless_loop.h"
#include "engine/core/world.h"

namespace {

using namespace engine;

class Spinner : public Component {
    ENGINE_COMPONENT("Spinner")
  public:
    void Update() override {
        Vector3 euler = GetTransform().LocalEulerAngles();
        euler.z += 90.0f * GetWorld().Time().deltaTime;
        GetTransform().SetLocalEulerAngles(euler);
    }
};

class Ticker : public Component {
    ENGINE_COMPONENT("Ticker")
  public:
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    long ticks = 0;
};

void BM_FrameOf1000UpdatingObjects(benchmark::State& state) {
    ManualClock clock;
    World world(clock);
    HeadlessLoop loop(world, clock);
    for (int i = 0; i < 1000; ++i) {
        world.CreateObject("spinner")->AddComponent<Spinner>();
    }
    loop.RunFrames(1);
    for (auto _ : state) {
        loop.RunFrames(1);
    }
}
BENCHMARK(BM_FrameOf1000UpdatingObjects)->Unit(benchmark::kMicrosecond);

void BM_FrameResuming1000Routines(benchmark::State& state) {
    ManualClock clock;
    World world(clock);
    HeadlessLoop loop(world, clock);
    auto* ticker = world.CreateObject("ticker")->AddComponent<Ticker>();
    for (int i = 0; i < 1000; ++i) {
        ticker->StartRoutine(ticker->Tick());
    }
    loop.RunFrames(1);
    for (auto _ : state) {
        loop.RunFrames(1);
    }
    benchmark::DoNotOptimize(ticker->ticks);
}
BENCHMARK(BM_FrameResuming1000Routines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
