#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/scripted_play/launch_services.h"
#include "app/scripted_play/transcript.h"
#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/core/result.h"
#include "bimbop/engine/runtime/engine_runtime.h"
#include "bimbop/engine/store/stored_settings.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/services_config.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/scene/scene_loader.h"
#include "sdk/in_game_advert/advert_settings.h"

namespace app {

/// How a headless launch runs.
struct LaunchSettings {
    std::filesystem::path dataDir;
    std::filesystem::path scene;
    double framesPerSecond = 60;
    /// The calendar instant the launch's clock starts at.
    engine::UtcTime start{};
    /// True: the advertising-identifier request waits for an answer; false: the
    /// platform cannot make it and it is answered at once. Recording clients only.
    bool manualIdfa = false;
    ServicesMode services = ServicesMode::Recording;
    /// Where the working clients send; unused by the recording ones.
    sdk::ServicesConfig servicesConfig;
    /// How the in-game advert of the working clients behaves; unused by the recording ones.
    sdk::AdvertSettings adverts;
    /// System for a data directory thrown away after the launch: no flush waits on the disk.
    engine::StoreSync storeSync = engine::StoreSync::Disk;
    /// The language the launch plays in (--lang); none: the stored choice, else the system
    /// locale's.
    std::optional<std::string> language;
};

/// One start of the game without a window, as one process: a fresh clock (real
/// time from 0), fresh clients (recording, or working on the data directory), the
/// real store of the data directory, every
/// engine system, a recording of the sound cues, and the game's component types
/// registered for this launch's clients. Main thread only; one at a time.
class HeadlessLaunch {
  public:
    /// Opens the store and, for the working clients, the outbox; throws
    /// std::runtime_error naming what could not be opened. The transcript must
    /// outlive the launch.
    HeadlessLaunch(const LaunchSettings& settings, Transcript& transcript);
    /// Runs work still posted to the main thread, then destroys every object
    /// while the transcript still follows this world; the store flushes last.
    ~HeadlessLaunch();
    HeadlessLaunch(const HeadlessLaunch&) = delete;
    HeadlessLaunch& operator=(const HeadlessLaunch&) = delete;

    /// Loads the scene, which starts the game, or fails with the load's message.
    engine::Status Start();

    engine::World& World() { return runtime_.GetWorld(); }
    engine::InputSystem& Input() { return runtime_.GetInput(); }
    engine::Tweens& Tweens() { return runtime_.GetTweens(); }
    engine::HeadlessLoop& Frames() { return frames_; }
    engine::ManualClock& Clock() { return clock_; }
    engine::StoredSettings& Store() { return *store_; }
    LaunchServices& Services() { return *services_; }
    /// Every sound cue the game played in this launch, in order.
    const engine::RecordingAudioOutput& Sound() const { return sound_; }
    /// What the scene load built, with the levels' solutions.
    const engine::SceneLoadResult& Scene() const { return scene_; }

  private:
    LaunchSettings settings_;
    Transcript& transcript_;
    engine::ManualClock clock_;
    // Made once the world is there (the in-game advert shows in it) and the device
    // identifier is set; the world's components use the clients and the store, so
    // both go after it.
    std::unique_ptr<LaunchServices> services_;
    std::unique_ptr<engine::StoredSettings> store_;
    engine::EngineRuntime runtime_;
    engine::RecordingAudioOutput sound_;
    // Plays the world's cues into sound_, and leaves the world before either goes.
    engine::AudioSystem audio_{runtime_.GetWorld(), sound_};
    engine::HeadlessLoop frames_;
    engine::SceneLoadResult scene_;
};

}  // namespace app
