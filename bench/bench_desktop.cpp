// The desktop's share of a frame on the game's busiest level: a finger dragging the key of
// the drag level at 540 x 960, with SDL's software renderer standing in for the GPU.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "app/desktop/draw_list.h"
#include "app/desktop/level_shot.h"
#include "app/desktop/scene_renderer.h"
#include "app/desktop/sdl_handles.h"
#include "app/desktop/sdl_library.h"
#include "app/scripted_play/headless_launch.h"
#include "app/scripted_play/temporary_directory.h"
#include "app/scripted_play/transcript.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/platform/device.h"
#include "bimbop/engine/platform/resources.h"
#include "engine/ui/canvas.h"

namespace {

constexpr int kDragLevel = 3;
constexpr const char* kDragged = "UI/Levels/Level03/Key";

app::LaunchSettings SettingsOn(const std::filesystem::path& dataDir) {
    engine::Device().screenWidth = 540;
    engine::Device().screenHeight = 960;
    app::LaunchSettings settings;
    settings.dataDir = dataDir;
    settings.scene = engine::Resources::AssetsRoot() / "scenes" / "main.json";
    return settings;
}

struct DragLevel {
    /// Starts the level and puts a finger on the key; an error, or "".
    std::string Start() {
        if (const engine::Status started = app::desktop::StartAtLevel(launch, kDragLevel);
            !started) {
            return started.error();
        }
        launch.Frames().RunFrames(2);
        engine::SceneObject* key = launch.World().Find(kDragged);
        if (key == nullptr) {
            return std::string("no ") + kDragged + " in the scene";
        }
        const engine::Camera& camera = engine::MainCameraOf(launch.World());
        grip = camera.WorldToScreen(key->GetTransform().Position().XY());
        launch.Input().GetInput().Press(0, grip);
        launch.Frames().RunFrames(1);
        return "";
    }

    /// Moves the finger to and fro across 100 pixels and runs a frame.
    void Frame() {
        const int phase = step++ % 20;
        const auto offset = static_cast<float>(phase < 10 ? phase : 20 - phase);
        launch.Input().GetInput().Move(0, grip + engine::Vector2{offset * 10, offset * 6});
        launch.Frames().RunFrames(1);
    }

    app::TemporaryDirectory dataDir;
    app::LaunchSettings settings = SettingsOn(dataDir.Path());
    std::ostringstream discarded;
    app::Transcript transcript{discarded};
    app::HeadlessLaunch launch{settings, transcript};
    engine::Vector2 grip;
    int step = 0;
};

struct SoftwareTarget {
    app::desktop::SdlLibrary sdl{0};
    app::desktop::SurfacePtr surface{
        SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32)};
    app::desktop::RendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};
    app::desktop::SceneRenderer scene{*renderer, engine::Resources::AssetsRoot()};
    app::desktop::DrawList list;
};

void QuietLog() {
    engine::Log::SetConsoleEnabled(false);
}

// The game's frame alone: input, dispatch, the drag, the analytics and every system.
void BM_DragLevelWorldFrame(benchmark::State& state) {
    QuietLog();
    DragLevel level;
    if (const std::string error = level.Start(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        level.Frame();
    }
}
BENCHMARK(BM_DragLevelWorldFrame);

// The frame plus building its draw list, which is what a frame costs when it looks like the
// one before and is not drawn.
void BM_DragLevelFrameAndDrawList(benchmark::State& state) {
    QuietLog();
    DragLevel level;
    SoftwareTarget target;
    if (const std::string error = level.Start(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        level.Frame();
        target.scene.Build(level.launch.World(), target.list);
        benchmark::DoNotOptimize(target.list.VertexCount());
    }
    state.counters["vertices"] = static_cast<double>(target.list.VertexCount());
}
BENCHMARK(BM_DragLevelFrameAndDrawList);

// The whole frame drawn by the CPU: an upper bound for a window, where the GPU draws.
void BM_DragLevelFrameDrawnInSoftware(benchmark::State& state) {
    QuietLog();
    DragLevel level;
    SoftwareTarget target;
    if (const std::string error = level.Start(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        level.Frame();
        target.scene.Build(level.launch.World(), target.list);
        target.scene.Draw(target.list);
        SDL_RenderPresent(target.renderer.get());
        target.scene.EndFrame();
    }
}
BENCHMARK(BM_DragLevelFrameDrawnInSoftware);

// The title page's first frame with a new renderer, so the font is opened and every picture
// (the logo) is rasterised afresh: what drawing adds to a cold start, at 540 x 960 and at
// 1080 x 1920.
void BM_TitlePageFirstFrame(benchmark::State& state) {
    QuietLog();
    const auto width = static_cast<int>(state.range(0));
    app::TemporaryDirectory dataDir;
    app::LaunchSettings settings = SettingsOn(dataDir.Path());
    engine::Device().screenWidth = width;
    engine::Device().screenHeight = width * 16 / 9;
    std::ostringstream discarded;
    app::Transcript transcript{discarded};
    app::HeadlessLaunch launch{settings, transcript};
    if (const engine::Status started = launch.Start(); !started) {
        state.SkipWithError(started.error().c_str());
        return;
    }
    launch.Frames().RunFrames(1);
    app::desktop::SdlLibrary sdl{0};
    app::desktop::SurfacePtr surface{
        SDL_CreateRGBSurfaceWithFormat(0, width, width * 16 / 9, 32, SDL_PIXELFORMAT_RGBA32)};
    app::desktop::RendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};
    app::desktop::DrawList list;
    for (auto _ : state) {
        app::desktop::SceneRenderer scene{*renderer, engine::Resources::AssetsRoot()};
        scene.Build(launch.World(), list);
        scene.Draw(list);
    }
}
BENCHMARK(BM_TitlePageFirstFrame)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
