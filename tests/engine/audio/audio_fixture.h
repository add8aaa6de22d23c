#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/runtime/engine_runtime.h"
#include "bimbop/engine/store/stored_settings.h"
#include "bimbop/engine/time/clock.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/input/screen_guard.h"
#include "engine/scene/scene_loader.h"
#include "support/temp_dir.h"

namespace engine::testing {

/// One start of a program with sound: the store of a data directory, every engine system, a
/// recording output behind an audio system, and a loop at 60 frames per second.
struct SoundLaunch {
    explicit SoundLaunch(const std::filesystem::path& dataDir)
        : store(StoredSettings::Open(dataDir)), runtime(clock) {
        runtime.GetWorld().SetStore(store.get());
    }

    std::unique_ptr<StoredSettings> store;
    ManualClock clock;
    EngineRuntime runtime;
    RecordingAudioOutput output;
    // Leaves the world before the world's objects go.
    AudioSystem audio{runtime.GetWorld(), output};
    HeadlessLoop loop{runtime.GetWorld(), clock};
};

/// A launch on a 1080 x 1920 screen over a temporary data directory that outlives relaunches.
class AudioTest : public ::testing::Test {
  protected:
    AudioTest() { RegisterEngineComponents(); }

    /// Ends the launch (the store flushes) and starts a new one on the same data directory.
    void Relaunch() {
        launch.reset();
        launch.emplace(dir.Path());
    }

    /// Loads a scene from JSON text into the launch's world and runs its first frame.
    void Load(std::string_view json) {
        const SceneLoadResult loaded = SceneLoader::LoadFromString(Scene(), std::string(json));
        ASSERT_TRUE(loaded.ok) << loaded.error;
        launch->loop.RunFrames(1);
    }

    /// Puts a finger down on the object's centre and lifts it, a frame each.
    void Tap(std::string_view path) {
        SceneObject* object = Scene().Find(path);
        ASSERT_NE(object, nullptr) << path;
        InputSystem& input = launch->runtime.GetInput();
        const Vector2 screen =
            input.MainCamera().WorldToScreen(object->GetTransform().Position().XY());
        input.GetInput().Press(0, screen);
        launch->loop.RunFrames(1);
        input.GetInput().Release(0);
        launch->loop.RunFrames(1);
    }

    engine::World& Scene() { return launch->runtime.GetWorld(); }
    const std::vector<std::string>& Played() const { return launch->output.Played(); }

    ScreenGuard screen{1080, 1920};
    TempDir dir;
    std::optional<SoundLaunch> launch{std::in_place, dir.Path()};
};

}  // namespace engine::testing
