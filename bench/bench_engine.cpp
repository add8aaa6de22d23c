/*
 * Measures what the engine spends on a frame and on creating and destroying objects, with loads
 * large enough to show per-object cost. The frame benchmarks build a World on a ManualClock, fill
 * it untimed and let a HeadlessLoop run one frame per iteration. Two benchmarks are linked: the
 * virtual-call floor leaves its figure in a global, and the updating-components benchmark divides
 * its own frame time by it, so the floor has to be registered and run first for the ratio to
 * appear.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/core/world.h"

namespace {

using namespace engine;

class Spinner : public Component {
    ENGINE_COMPONENT("Spinner")
  public:
    void Update() override {
        Vector3 euler = GetTransform().LocalEulerAngles();
        // Scaling by deltaTime ties the turn to elapsed time, not to the number of frames: a
        // deltaTime of 0.02 adds 1.8 to z.
        euler.z += 90.0f * GetWorld().Time().deltaTime;
        GetTransform().SetLocalEulerAngles(euler);
    }
};

class Ticker : public Component {
    ENGINE_COMPONENT("Ticker")
  public:
    Routine Tick() {
        // The loop has no exit; the co_await is what hands control back, so each resumption does
        // one increment. Without it the first resumption would never return.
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
    // One frame runs before timing, so work done only on an object's first frame stays out of the
    // figure.
    loop.RunFrames(1);
    for (auto _ : state) {
        loop.RunFrames(1);
    }
}
BENCHMARK(BM_FrameOf1000UpdatingObjects)->Unit(benchmark::kMicrosecond);

// A component whose Update does next to nothing, so that a frame's cost is the engine's.
class Counter : public Component {
    ENGINE_COMPONENT("Counter")
  public:
    void Update() override { ++count; }
    long count = 0;
};

// The floor: 1,000 calls through a virtual function on objects on the heap, as many as the
// frame makes to Update. The hook is read from a volatile member pointer, so the compiler can
// neither inline the call nor guess its target.
struct Updatable {
    virtual ~Updatable() = default;
    virtual void Update() = 0;
};
struct CountingUpdatable : Updatable {
    void Update() override { ++count; }
    long count = 0;
};

// Nanoseconds for one round of 1,000 calls. Zero means the floor has not run, for instance because
// a filter left it out.
double virtualCallsNanoseconds = 0;

void BM_Floor1000VirtualCalls(benchmark::State& state) {
    void (Updatable::*volatile hook)() = &Updatable::Update;
    std::vector<std::unique_ptr<Updatable>> objects;
    for (int i = 0; i < 1000; ++i) {
        objects.push_back(std::make_unique<CountingUpdatable>());
    }
    for (auto _ : state) {
        for (const auto& object : objects) {
            (object.get()->*hook)();
        }
        // Forces the counts out to memory each round, so the increments of several rounds cannot
        // be merged.
        benchmark::ClobberMemory();
    }
    // Timed again by hand, because the other benchmark needs the result as a plain number: 20 ms
    // over 10,000 rounds would store 2,000.
    const auto start = std::chrono::steady_clock::now();
    constexpr int kRounds = 10'000;
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& object : objects) {
            (object.get()->*hook)();
        }
        benchmark::ClobberMemory();
    }
    virtualCallsNanoseconds =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        kRounds;
}
BENCHMARK(BM_Floor1000VirtualCalls)->Unit(benchmark::kMicrosecond);

// One frame of 1,000 objects with one such component each; none overrides LateUpdate.
void BM_FrameOf1000UpdatingComponents(benchmark::State& state) {
    ManualClock clock;
    World world(clock);
    HeadlessLoop loop(world, clock);
    for (int i = 0; i < 1000; ++i) {
        world.CreateObject("counter")->AddComponent<Counter>();
    }
    loop.RunFrames(1);
    for (auto _ : state) {
        loop.RunFrames(1);
    }
    const auto start = std::chrono::steady_clock::now();
    constexpr int kFrames = 10'000;
    loop.RunFrames(kFrames);
    const double frameNanoseconds =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        kFrames;
    // Guards the division when no floor was measured; a 6,000 ns frame over a 2,000 ns floor
    // reports 3.
    if (virtualCallsNanoseconds > 0) {
        state.counters["x_virtual_calls"] = frameNanoseconds / virtualCallsNanoseconds;
    }
}
BENCHMARK(BM_FrameOf1000UpdatingComponents)->Unit(benchmark::kMicrosecond);

void BM_FrameResuming1000Routines(benchmark::State& state) {
    ManualClock clock;
    World world(clock);
    HeadlessLoop loop(world, clock);
    // One component owns all 1,000 routines, so the frame's cost comes from resuming them, and
    // ticks grows by 1,000 per round.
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
        // The inner call makes the root that becomes the parent, so 15,000 roots mean 30,000
        // objects.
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
        // Replaces the 100 roots about to go, which keeps the world's size steady across
        // iterations.
        FillRoots(world, 100);
        // A copy, so the picks below don't depend on what Destroy does to the world's own list.
        const std::vector<Transform*> roots = world.Roots();
        for (std::size_t i = 0; i < 100; ++i) {
            // Spreads the picks over the whole list: with 15,100 roots the stride is 151, giving
            // indices 0, 151, up to 14,949.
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
