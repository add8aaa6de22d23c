#pragma once

#include <SDL.h>

#include <filesystem>

#include "app/desktop/desktop_window.h"
#include "app/desktop/frame_stats.h"
#include "app/desktop/level_watch.h"
#include "app/desktop/map_scroll_keys.h"
#include "app/desktop/pointer_input.h"
#include "app/desktop/shake_input.h"
#include "app/desktop/steering_keys.h"
#include "app/desktop/tall_screen_fit.h"
#include "app/desktop/window_presenter.h"
#include "bimbop/engine/runtime/engine_runtime.h"

namespace app::desktop {

/// The desktop's frame loop: turns SDL's events into the engine's input and application
/// notifications, runs the world's frames on the wall clock and presents them at the
/// display's rate, and sleeps while nothing moves and no input arrives.
///
/// - Minimising the window or losing the focus pauses the game, restoring and focusing
///   resumes it; no frames run while minimised.
/// - Closing the window (or Ctrl+C, which SDL turns into the same request) sends the quit
///   notification, which flushes the store, and ends Run.
/// - F11 toggles fullscreen; F12 writes a screenshot into the screenshot folder.
/// - With a level watch, the level follows its files on disk.
/// Main thread only.
class DesktopLoop {
  public:
    /// After this many frames in a row that look the same, the loop waits for input.
    static constexpr int kIdleAfterFrames = 30;
    /// While idle, a frame still runs this often (milliseconds), so that timers fire, and
    /// sooner when a text field's caret is due to blink.
    static constexpr int kIdleFrameMilliseconds = 50;

    /// The scene must be loaded. Everything given must outlive the loop.
    DesktopLoop(engine::EngineRuntime& runtime, DesktopWindow& window, FrameStats& stats,
                std::filesystem::path screenshotFolder);

    /// Runs until the player closes the window; the quit notification has been delivered
    /// when it returns.
    void Run();
    /// Has the loop look at the watched level's files twice a second (nullptr: stop). The
    /// watch must outlive the loop or be unset first.
    void Watch(LevelWatch* watch) { watch_ = watch; }

  private:
    void Handle(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void HandleKey(const SDL_KeyboardEvent& event);
    void UpdatePause();
    void RunFrame();
    void TakeScreenshot();
    void PollWatch();
    bool Idle() const;
    /// How long an idle loop waits for input before running a frame.
    int IdleWaitMilliseconds() const;
    /// True when a text field has the keyboard.
    bool Typing() const;

    engine::EngineRuntime& runtime_;
    DesktopWindow& window_;
    FrameStats& stats_;
    std::filesystem::path screenshotFolder_;
    WindowPresenter presenter_;
    PointerInput pointer_;
    ShakeInput shake_;
    SteeringKeys steering_;
    MapScrollKeys mapScroll_;
    TallScreenFit tallScreen_;
    FrameStats::Clock::time_point lastFrame_;
    FrameStats::Clock::duration framePeriod_;
    bool quit_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    bool paused_ = false;
    int screenshots_ = 0;
    LevelWatch* watch_ = nullptr;
    FrameStats::Clock::time_point lastWatch_{};
};

}  // namespace app::desktop
