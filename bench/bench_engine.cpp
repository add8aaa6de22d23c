/*
 * Times single frames and whole-world teardown for worlds of up to about 30,000 objects. Each
 * benchmark builds its own ManualClock and World and fills the world with objects before timing
 * RunFrames(1) or Clear. Where an iteration uses objects up, they are replaced between PauseTiming
 * and ResumeTiming, so building them is not in the figures.
 */
#include <benchmark/benchmark.h>

#include "engine/core/headless_loop.h"
#include "engine/core/world.h"

namespace {

using namespace engine;

class Spinner : public Component {
    ENGINE_COMPONENT("Spinner")
  public:
    // Scaled by deltaTime, so the turn adds up to 90 per second of world time whatever the frame
    // length.
    void Update() override {
        Vector3 euler = GetTransform().LocalEulerAngles();
        euler.z += 90.0f * GetWorld().Time().deltaTime;
        GetTransform().SetLocalEulerAngles(euler);
    }
};

class Ticker : public Component {
    ENGINE_COMPONENT("Ticker")
  public:
    // Never finishes: each resume adds one and suspends until the next frame, so a started routine
    // costs one resume per frame.
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    // Shared by all routines started on this component: 1000 of them add 1000 a frame.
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

// Every root with one child, as a level's pieces are.
void FillRoots(World& world, int roots) {
    for (int i = 0; i < roots; ++i) {
        world.CreateObject("piece", world.CreateObject("root"));
    }
}

void BM_ClearRoots(benchmark::State& state) {
    ManualClock clock;
    World world(clock);
    for (auto _ : state) {
        state.PauseTiming();
        FillRoots(world, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        world.Clear();
    }
}
BENCHMARK(BM_ClearRoots)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// 100 roots destroyed in one frame of a world of 30,000 objects (15,000 roots).
void BM_FrameDestroying100Roots(benchmark::State& state) {
    ManualClock clock;
    World world(clock);
    HeadlessLoop loop(world, clock);
    FillRoots(world, 15000);
    for (auto _ : state) {
        state.PauseTiming();
        FillRoots(world, 100);
        // A copy, so the indexes below hold whatever Destroy does to the world's own list.
        const std::vector<Transform*> roots = world.Roots();
        for (std::size_t i = 0; i < 100; ++i) {
            // Spreads the victims over the whole list: with 15,100 roots the stride is 151, giving
            // indexes 0, 151, up to 14,949.
            world.Destroy(&roots[i * (roots.size() / 100)]->Object());
        }
        state.ResumeTiming();
        loop.RunFrames(1);
    }
}
BENCHMARK(BM_FrameDestroying100Roots)->Unit(benchmark::kMicrosecond);

void BM_FrameOf30000IdleObjects(benchmark::State& state) {
    ManualClock clock;
    World world(clock);
    HeadlessLoop loop(world, clock);
    FillRoots(world, 15000);
    for (auto _ : state) {
        loop.RunFrames(1);
    }
}
BENCHMARK(BM_FrameOf30000IdleObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
