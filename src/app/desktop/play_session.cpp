#include "app/desktop/play_session.h"

#include <SDL.h>

#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/desktop/data_directory.h"
#include "app/desktop/desktop_loop.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/level_watch.h"
#include "app/desktop/sdl_audio.h"
#include "app/desktop/sdl_library.h"
#include "app/scripted_play/scene_components.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/platform/device.h"
#include "bimbop/engine/platform/resources.h"
#include "bimbop/engine/runtime/engine_runtime.h"
#include "bimbop/engine/store/stored_settings.h"
#include "bimbop/sdk/real_services.h"
#include "bimbop/sdk/recording_services.h"
#include "engine/audio/audio_system.h"
#include "engine/core/main_thread.h"
#include "engine/scene/scene_loader.h"
#include "game/game_manager.h"
#include "game/language_choice.h"
#include "sdk/in_game_advert/in_game_advertising.h"

namespace app::desktop {

namespace {

constexpr const char* kLogFileName = "bimbop.log";

/// The log file of the data directory, while it lives.
class LogFile {
  public:
    explicit LogFile(const std::filesystem::path& file)
        : sink_(std::make_shared<engine::FileLogSink>(file.string())) {
        engine::Log::AddSink(sink_);
    }
    ~LogFile() { engine::Log::RemoveSink(sink_); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

  private:
    std::shared_ptr<engine::LogSink> sink_;
};

/// What the game keeps in the data directory: the store and the outside-service clients,
/// either the working ones or, when a level is tried out, the recording ones.
struct Storage {
    std::unique_ptr<engine::StoredSettings> store;
    std::unique_ptr<sdk::RealServices> services;
    std::unique_ptr<sdk::RecordingServices> recording;

    sdk::Services View() { return services ? services->View() : recording->View(); }
    void Shutdown() {
        if (services) {
            services->Shutdown();
        }
    }
};

/// Prepares the data directory, sets the device identifier from it and opens the storage.
/// It touches neither SDL nor the world, so it may run beside the window's start.
Storage OpenStorage(const PlayOptions& options, const engine::Clock& clock) {
    PrepareDataDirectory(options.dataDir);
    engine::Device().deviceUniqueIdentifier = engine::MakeDeviceIdentifier(options.dataDir);
    Storage storage;
    storage.store = engine::StoredSettings::Open(options.dataDir, engine::StoreSync::Disk,
                                                 engine::WhenUnwritable::KeepInMemory);
    if (options.startLevel) {
        storage.recording = std::make_unique<sdk::RecordingServices>();
        // Read when the scene wakes: the title page's Start opens this level.
        storage.store->SetInt(bimbop::GameManager::LEVEL_KEY, *options.startLevel - 1);
    } else {
        storage.services =
            sdk::MakeRealServices(options.dataDir, sdk::ServicesConfigFromEnvironment(), clock);
    }
    return storage;
}

/// One windowed game. Members are ordered so that the world goes before the services, the
/// store and the window it uses.
class Session {
  public:
    /// The clock must outlive the session.
    Session(const PlayOptions& options, engine::SystemClock& clock)
        : options_(options),
          // Opening the storage waits on the disk while SDL starts and opens the window, the
          // longest part of a cold start.
          opening_(
              std::async(std::launch::async, OpenStorage, std::cref(options_), std::cref(clock))),
          sdl_(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_SENSOR),
          window_(options.windowWidth, options.windowHeight),
          storage_(opening_.get()),
          log_(options.dataDir / kLogFileName),
          runtime_(clock),
          advertising_(runtime_.GetWorld(), options.adverts) {
        runtime_.GetWorld().SetStore(storage_.store.get());
        // The terminal shows only warnings and errors; this says where the rest goes.
        std::cerr << "bimbop: data directory " << options.dataDir.string() << ", full log in "
                  << (options.dataDir / kLogFileName).string() << '\n';
    }

    ~Session() {
        // Posted work may hold on to the world's objects; it runs while they still exist.
        engine::MainThreadQueue::Instance().Drain();
        runtime_.GetWorld().Clear();
        storage_.Shutdown();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Run(FrameStats& stats) {
        RegisterSceneComponents({storage_.View(), advertising_});
        bimbop::StartInChosenLanguage(*storage_.store, options_.language);
        engine::SceneLoadResult scene;
        runtime_.GetWorld().LoadScene([&](engine::World& world) {
            scene = engine::SceneLoader::Load(world, options_.scene);
        });
        if (!scene) {
            throw std::runtime_error(scene.error);
        }
        std::optional<LevelWatch> watch;
        if (options_.watch && options_.startLevel) {
            watch.emplace(runtime_.GetWorld(), *options_.startLevel - 1,
                          engine::Resources::AssetsRoot() / kArtFolder);
            std::cerr << "bimbop: watching " << watch->LevelFile().string()
                      << " and the pictures it uses\n";
        }
        DesktopLoop loop(runtime_, window_, stats, options_.dataDir / "screenshots");
        loop.Watch(watch ? &*watch : nullptr);
        loop.Run();
    }

  private:
    PlayOptions options_;
    std::future<Storage> opening_;
    SdlLibrary sdl_;
    DesktopWindow window_;
    Storage storage_;
    LogFile log_;
    engine::EngineRuntime runtime_;
    // Shows its adverts in the world, so it goes first.
    sdk::InGameAdvertising advertising_;
    SdlAudioOutput sound_{BuiltSoundFolder()};
    // Plays the world's cues into sound_, and leaves the world before either goes.
    engine::AudioSystem audio_{runtime_.GetWorld(), sound_};
};

}  // namespace

int Play(const PlayOptions& options, FrameStats::Clock::time_point started) {
    FrameStats stats(started);
    try {
        engine::SystemClock clock;
        Session session(options, clock);
        session.Run(stats);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("bimbop: ") + error.what());
        return 1;
    }
    if (options.frameStats) {
        const std::string report = stats.Report();
        engine::Log::Info(report);
        // Asked for on the command line, so it reaches the terminal even when info lines do not.
        if (engine::Log::ConsoleLevel() > engine::LogLevel::Info) {
            std::cerr << report << '\n';
        }
    }
    return 0;
}

}  // namespace app::desktop
