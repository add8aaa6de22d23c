// The browser's program: the page (page/bimbop.js) mounts the data directory from IndexedDB
// and copies config.json before main runs; main opens the game and hands the frames to the
// browser's animation frames. The game lives as long as the page.
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/command_line/main_scene.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/sdl_audio.h"
#include "app/desktop/sdl_library.h"
#include "app/scripted_play/scene_components.h"
#include "app/web/page_config.h"
#include "app/web/web_loop.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/platform/device.h"
#include "bimbop/engine/runtime/engine_runtime.h"
#include "bimbop/engine/store/stored_settings.h"
#include "bimbop/sdk/real_services.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/scene_loader.h"
#include "game/language_choice.h"
#include "sdk/in_game_advert/in_game_advertising.h"

namespace {

// Where the page mounts the IndexedDB-backed data directory, and where it puts config.json.
const std::filesystem::path kDataDir = "/data";
const std::filesystem::path kConfigFile = "/config.json";

std::unique_ptr<engine::StoredSettings> OpenStore() {
    engine::Device().deviceUniqueIdentifier = engine::MakeDeviceIdentifier(kDataDir);
    return engine::StoredSettings::Open(kDataDir, engine::StoreSync::Disk,
                                        engine::WhenUnwritable::KeepInMemory);
}

std::unique_ptr<sdk::RealServices> OpenServices(const engine::Clock& clock) {
    const app::web::PageConfig config = app::web::ReadPageConfig(kConfigFile);
    if (!config.found) {
        engine::Log::Info("no config.json beside the page: events wait in the outbox");
    }
    if (config.services.appsFlyerUrl.empty()) {
        engine::Log::Info(
            "AppsFlyer: off in the browser: its server-to-server key must not ship in a public "
            "page; config.json's appsFlyerUrl names a relay that holds it");
    }
    return sdk::MakeRealServices(kDataDir, config.services, clock);
}

// SDL hears the keys only while the canvas has the focus: typed text goes to the page's text
// input (the phone's keyboard writes there too), which SDL would otherwise keep from it.
std::uint32_t WithPageHints(std::uint32_t sdlFlags) {
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    return sdlFlags;
}

int PageWidth() {
    return EM_ASM_INT({ return Math.max(1, Math.round(window.innerWidth)); });
}

int PageHeight() {
    return EM_ASM_INT({ return Math.max(1, Math.round(window.innerHeight)); });
}

/// One game in the page. Members are ordered so that the world goes before the services, the
/// store and the window it uses.
class WebSession {
  public:
    WebSession()
        : sdl_(WithPageHints(SDL_INIT_VIDEO | SDL_INIT_EVENTS)),
          window_(PageWidth(), PageHeight()),
          store_(OpenStore()),
          services_(OpenServices(clock_)),
          runtime_(clock_),
          advertising_(runtime_.GetWorld()) {
        runtime_.GetWorld().SetStore(store_.get());
        app::RegisterSceneComponents({services_->View(), advertising_});
        bimbop::StartInChosenLanguage(*store_, std::nullopt);
        engine::SceneLoadResult scene;
        runtime_.GetWorld().LoadScene([&](engine::World& world) {
            scene = engine::SceneLoader::Load(world, app::MainScenePath());
        });
        if (!scene) {
            throw std::runtime_error(scene.error);
        }
        loop_ = std::make_unique<app::web::WebLoop>(runtime_, window_);
    }

    app::web::WebLoop& Loop() { return *loop_; }

    /// What the sound output holds and plays, as JSON: {"open", "cues", "tracks", "music"
    /// (the track looping, "" for none), "playing" (cues sounding now)}.
    std::string SoundState() const {
        return nlohmann::json{{"open", sound_.IsOpen()},
                              {"cues", sound_.Cues()},
                              {"tracks", sound_.Tracks()},
                              {"music", sound_.Music()},
                              {"playing", sound_.Playing()}}
            .dump();
    }

  private:
    engine::SystemClock clock_;
    app::desktop::SdlLibrary sdl_;
    app::desktop::DesktopWindow window_;
    std::unique_ptr<engine::StoredSettings> store_;
    std::unique_ptr<sdk::RealServices> services_;
    engine::EngineRuntime runtime_;
    sdk::InGameAdvertising advertising_;
    app::desktop::SdlAudioOutput sound_{app::desktop::BuiltSoundFolder()};
    engine::AudioSystem audio_{runtime_.GetWorld(), sound_};
    std::unique_ptr<app::web::WebLoop> loop_;
};

WebSession* session = nullptr;

char* MallocText(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void RunFrame() {
    session->Loop().Frame();
}

}  // namespace

extern "C" {

/// Text from the page's text input (the on-screen keyboard's too).
EMSCRIPTEN_KEEPALIVE void bimbop_web_type_text(const char* text) {
    if (session != nullptr) {
        session->Loop().TypeText(text);
    }
}

/// The page's text input deleted a character.
EMSCRIPTEN_KEEPALIVE void bimbop_web_backspace() {
    if (session != nullptr) {
        session->Loop().PressBackspace();
    }
}

/// Enter in the page's text input.
EMSCRIPTEN_KEEPALIVE void bimbop_web_enter() {
    if (session != nullptr) {
        session->Loop().PressEnter();
    }
}

/// The phone's accelerometer in multiples of standard gravity, lying flat (0, 0, -1).
EMSCRIPTEN_KEEPALIVE void bimbop_web_acceleration(float x, float y, float z) {
    if (session != nullptr) {
        session->Loop().SetAcceleration(x, y, z);
    }
}

/// WebLoop::Locate as a malloc'ed text the caller frees.
EMSCRIPTEN_KEEPALIVE char* bimbop_web_locate(const char* target) {
    return MallocText(session != nullptr ? session->Loop().Locate(target)
                                         : R"({"error":"not started"})");
}

/// WebLoop::TakeFrameCost as a malloc'ed text the caller frees.
EMSCRIPTEN_KEEPALIVE char* bimbop_web_frame_cost() {
    return MallocText(session != nullptr ? session->Loop().TakeFrameCost() : "{}");
}

/// WebSession::SoundState as a malloc'ed text the caller frees.
EMSCRIPTEN_KEEPALIVE char* bimbop_web_sound_state() {
    return MallocText(session != nullptr ? session->SoundState() : R"({"error":"not started"})");
}

/// The page is being closed or reloaded.
EMSCRIPTEN_KEEPALIVE void bimbop_web_quit() {
    if (session != nullptr) {
        session->Loop().Quit();
    }
}
}

int main() {
    try {
        session = new WebSession();
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("bimbop: ") + error.what());
        EM_ASM({ Module.failed(UTF8ToString($0)); }, error.what());
        return 1;
    }
    EM_ASM({ Module.started(); });
    emscripten_set_main_loop(RunFrame, 0, 0);
    return 0;
}
