/*
 * Measures what 2D collision detection and ray casts cost in a scene of 50 colliders. Three
 * benchmarks each build the same scene and time a frame with 100 rays, the frame alone and the
 * rays alone, so the combined figure can be split into its parts. The scene's constructor runs one
 * frame, which keeps setup and the first frame out of the timings.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/physics/physics_2d.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"

namespace {

using namespace engine;

/// Slides its object back and forth along x, like a dragged piece.
class Slider : public Component {
    ENGINE_COMPONENT("Slider")
  public:
    explicit Slider(float phase) : phase_(phase) {}
    void Update() override {
        // The position comes from the world's time and is not accumulated, so x stays within -3
        // and 3 however many frames run.
        const auto time = static_cast<float>(GetWorld().Time().time);
        Vector3 position = GetTransform().LocalPosition();
        position.x = 3 * std::sin(time + phase_);
        GetTransform().SetLocalPosition(position);
    }

  private:
    float phase_;
};

/// 40 still colliders on a grid (boxes and circles, a quarter of them triggers) and 10 moving
/// trigger pieces sliding across them.
class PuzzleScene {
  public:
    PuzzleScene() {
        for (int i = 0; i < 40; ++i) {
            SceneObject* object = world.CreateObject("still");
            // Eight columns and five rows, one unit apart and centred on the origin: i = 10 lands
            // at x = -1.5, y = -1.
            object->GetTransform().SetLocalPosition(
                {static_cast<float>(i % 8) - 3.5f, static_cast<float>(i / 8) - 2.0f, 0});
            Collider2D* collider = nullptr;
            if (i % 2 == 0) {
                collider = object->AddComponent<BoxCollider2D>();
            } else {
                collider = object->AddComponent<CircleCollider2D>();
            }
            // Multiples of 4 are even, so the triggers are all boxes: 10 trigger boxes, 10 other
            // boxes and 20 circles.
            collider->SetTrigger(i % 4 == 0);
        }
        for (int i = 0; i < 10; ++i) {
            SceneObject* piece = world.CreateObject("piece");
            piece->GetTransform().SetLocalPosition({0, static_cast<float>(i) * 0.5f - 2.5f, 0});
            piece->AddComponent<BoxCollider2D>()->SetTrigger(true);
            piece->AddComponent<Slider>(static_cast<float>(i));
        }
        loop.RunFrames(1);
    }

    /// 100 rays from around the scene in all directions, some zero-length, some short.
    long CastRays() const {
        long hits = 0;
        for (int i = 0; i < 100; ++i) {
            const float angle = static_cast<float>(i) * 0.37f;
            const Vector2 origin{std::cos(angle) * 5, std::sin(angle * 1.3f) * 3};
            // Ten rays have no direction and 34 are short; i = 0, 30, 60 and 90 are both.
            const Vector2 direction =
                i % 10 == 0 ? Vector2{} : Vector2{-std::cos(angle), std::sin(angle)};
            const float reach = i % 3 == 0 ? 0.15f : Physics2D::kUnlimitedDistance;
            hits += physics.Raycast(origin, direction, reach).has_value() ? 1 : 0;
        }
        return hits;
    }

    // Members are built in this order, and each one below takes those above it, so the clock must
    // stay first.
    ManualClock clock;
    World world{clock};
    HeadlessLoop loop{world, clock};
    Physics2D physics{world};
};

void BM_FrameOf50CollidersAnd100Raycasts(benchmark::State& state) {
    PuzzleScene scene;
    long hits = 0;
    for (auto _ : state) {
        scene.loop.RunFrames(1);
        hits += scene.CastRays();
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_FrameOf50CollidersAnd100Raycasts)->Unit(benchmark::kMicrosecond);

void BM_FrameOf50CollidersAlone(benchmark::State& state) {
    PuzzleScene scene;
    for (auto _ : state) {
        scene.loop.RunFrames(1);
    }
}
BENCHMARK(BM_FrameOf50CollidersAlone)->Unit(benchmark::kMicrosecond);

void BM_100RaycastsAmong50Colliders(benchmark::State& state) {
    PuzzleScene scene;
    long hits = 0;
    for (auto _ : state) {
        // No frame runs here, so each round casts the same rays at colliders that stay put.
        hits += scene.CastRays();
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_100RaycastsAmong50Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
