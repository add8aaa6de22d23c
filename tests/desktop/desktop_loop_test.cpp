#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/desktop_loop.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/sdl_library.h"
#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/platform/device.h"
#include "bimbop/engine/store/stored_settings.h"
#include "engine/core/operations.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "support/temp_dir.h"

namespace app::desktop {
namespace {

class Journal : public engine::Component {
    ENGINE_COMPONENT("DesktopLoopTestJournal")
  public:
    void Count() { entries.push_back("click"); }
    std::vector<std::string> entries;
    /// Asks SDL to quit in this frame (counted from the first); 0 never.
    int quitInFrame = 0;

  protected:
    void Update() override {
        if (++frames_ == quitInFrame) {
            SDL_Event event{};
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
        }
    }
    void OnApplicationPause(bool paused) override {
        entries.push_back(paused ? "pause" : "resume");
    }
    void OnApplicationQuit() override {
        entries.push_back("quit with levelNo " +
                          std::to_string(GetWorld().Store().GetInt("levelNo")));
    }

  private:
    int frames_ = 0;
};

// A real window and renderer on SDL's dummy video driver: no display needed (and, unlike the
// offscreen driver, no EGL library that leaks at exit). Events are
// queued before Run, which takes them in order, after whatever making the window queued.
class DesktopLoopTest : public ::testing::Test {
  protected:
    static SdlLibrary OpenVideo() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        return SdlLibrary(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    DesktopLoopTest() {
        engine::RegisterEngineComponents();
        engine::ComponentRegistry::Instance().Register<Journal>();
        engine::OperationRegistry::Instance().Register("Count", &Journal::Count);
        runtime.GetWorld().SetStore(store.get());
        const engine::SceneLoadResult loaded =
            engine::SceneLoader::LoadFromString(runtime.GetWorld(), R"({"objects": [
              {"name": "Events", "components": [{"type": "EventSystem"}]},
              {"name": "Journal", "components": [{"type": "DesktopLoopTestJournal"}]},
              {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
               "children": [{"name": "Button", "components": [
                 {"type": "Image", "fields": {"size": [400, 400]}},
                 {"type": "Button", "fields": {"onClick": [{"target": "Journal",
                   "component": "DesktopLoopTestJournal", "operation": "Count"}]}}]}]}]})");
        EXPECT_TRUE(loaded.ok) << loaded.error;
        journal = runtime.GetWorld().Find("Journal")->GetComponent<Journal>();
    }

    void PushWindowEvent(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        event.window.windowID = SDL_GetWindowID(&window.Window());
        SDL_PushEvent(&event);
    }
    void PushClick(Uint8 button, int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = button;
            event.button.x = x;
            event.button.y = y;
            event.button.windowID = SDL_GetWindowID(&window.Window());
            SDL_PushEvent(&event);
        }
    }
    void PushQuit() {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }
    void Run() {
        FrameStats stats(FrameStats::Clock::now());
        DesktopLoop loop(runtime, window, stats, dataDir.Path() / "screenshots");
        loop.Run();
    }

    SdlLibrary sdl = OpenVideo();
    DesktopWindow window{540, 960};
    engine::testing::TempDir dataDir;
    std::unique_ptr<engine::StoredSettings> store = engine::StoredSettings::Open(dataDir.Path());
    engine::SystemClock clock;
    engine::EngineRuntime runtime{clock};
    Journal* journal = nullptr;
};

TEST_F(DesktopLoopTest, TheWindowSetsTheScreenAndFallsBackTo96Dpi) {
    EXPECT_EQ(engine::Device().screenWidth, 540);
    EXPECT_EQ(engine::Device().screenHeight, 960);
    EXPECT_EQ(engine::Device().screenDpi, kFallbackDpi);
}

// Losing the focus and minimising pause once; only getting both back resumes. Closing
// delivers the quit notification with the store still readable, and Run returns.
TEST_F(DesktopLoopTest, WindowEventsBecomePauseResumeAndQuit) {
    store->SetInt("levelNo", 3);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushQuit();
    Run();
    EXPECT_EQ(journal->entries,
              (std::vector<std::string>{"pause", "resume", "quit with levelNo 3"}));
}

// A left click on the button, in window points, reaches its binding through the frames the
// loop runs; a right click is no touch.
TEST_F(DesktopLoopTest, ALeftClickPressesTheButtonUnderIt) {
    PushClick(SDL_BUTTON_RIGHT, 270, 480);
    PushClick(SDL_BUTTON_LEFT, 270, 480);
    PushClick(SDL_BUTTON_LEFT, 10, 10);
    // Each press and release take a frame each, and the click follows the release.
    journal->quitInFrame = 8;
    Run();
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"click", "quit with levelNo 0"}));
}

}  // namespace
}  // namespace app::desktop
