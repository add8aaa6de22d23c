#include "app/desktop/play_session.h"

#include <SDL.h>

#include <memory>
#include <stdexcept>

#include "app/desktop/data_directory.h"
#include "app/desktop/desktop_loop.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/sdl_library.h"
#include "app/scene_components.h"
#include "engine/core/main_thread.h"
#include "engine/log/log.h"
#include "engine/platform/device.h"
#include "engine/runtime/engine_runtime.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/stored_settings.h"
#include "sdk/in_game_advert/in_game_advertising.h"
#include "sdk/real_services.h"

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

/// One windowed game on a prepared data directory whose device identifier is set. Members
/// are ordered so that the world goes before the services, the store and the window it uses.
class Session {
  public:
    explicit Session(const PlayOptions& options)
        : options_(options),
          sdl_(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_SENSOR),
          window_(options.windowWidth, options.windowHeight),
          log_(options.dataDir / kLogFileName),
          store_(engine::StoredSettings::Open(options.dataDir)),
          services_(
              sdk::MakeRealServices(options.dataDir, sdk::ServicesConfigFromEnvironment(), clock_)),
          runtime_(clock_),
          advertising_(runtime_.GetWorld()) {
        runtime_.GetWorld().SetStore(store_.get());
    }

    ~Session() {
        // Posted work may hold on to the world's objects; it runs while they still exist.
        engine::MainThreadQueue::Instance().Drain();
        runtime_.GetWorld().Clear();
        services_->Shutdown();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Run(FrameStats& stats) {
        RegisterSceneComponents({services_->View(), advertising_});
        engine::SceneLoadResult scene;
        runtime_.GetWorld().LoadScene([&](engine::World& world) {
            scene = engine::SceneLoader::Load(world, options_.scene);
        });
        if (!scene) {
            throw std::runtime_error(scene.error);
        }
        DesktopLoop loop(runtime_, window_, stats, options_.dataDir / "screenshots");
        loop.Run();
    }

  private:
    PlayOptions options_;
    SdlLibrary sdl_;
    DesktopWindow window_;
    LogFile log_;
    engine::SystemClock clock_;
    std::unique_ptr<engine::StoredSettings> store_;
    std::unique_ptr<sdk::RealServices> services_;
    engine::EngineRuntime runtime_;
    // Shows its adverts in the world, so it goes first.
    sdk::InGameAdvertising advertising_;
};

}  // namespace

int Play(const PlayOptions& options, FrameStats::Clock::time_point started) {
    FrameStats stats(started);
    try {
        PrepareDataDirectory(options.dataDir);
        engine::Device().deviceUniqueIdentifier = engine::MakeDeviceIdentifier(options.dataDir);
        Session session(options);
        session.Run(stats);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("bimbop: ") + error.what());
        return 1;
    }
    if (options.frameStats) {
        engine::Log::Info(stats.Report());
    }
    return 0;
}

}  // namespace app::desktop
