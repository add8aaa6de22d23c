#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

#include "app/desktop/desktop_window.h"
#include "app/desktop/pointer_input.h"
#include "app/desktop/shake_input.h"
#include "app/desktop/steering_keys.h"
#include "app/desktop/tall_screen_fit.h"
#include "app/desktop/window_presenter.h"
#include "bimbop/engine/runtime/engine_runtime.h"

namespace app::web {

/// The page's frame loop, one Frame per animation frame of the browser: SDL's events (touches,
/// the mouse, keys, the canvas' size and the tab's visibility) become the engine's input and
/// application notifications, then the world runs one frame on the wall clock and is drawn
/// with the desktop's presenter. Text, the phone's motion sensor and the page's closing come
/// from the page (browser_bridge.h). Main thread only.
class WebLoop {
  public:
    /// The scene must be loaded. Everything given must outlive the loop.
    WebLoop(engine::EngineRuntime& runtime, desktop::DesktopWindow& window);

    /// Handles the events that arrived since the last call and runs one frame.
    void Frame();
    /// The page is going away (closed, reloaded or hidden for good): the quit notification,
    /// which writes the store.
    void Quit();
    /// Text typed into the page's text input, for the selected text field.
    void TypeText(const char* text);
    /// The page's text input deleted a character.
    void PressBackspace();
    /// Enter in the page's text input.
    void PressEnter();
    /// The phone's accelerometer, in multiples of standard gravity.
    void SetAcceleration(float x, float y, float z);
    /// Where the object at `target` (a path from a scene root, or a unique name, as scripts
    /// name them) is on the page, in CSS pixels from the canvas' top left, as JSON:
    /// {"x", "y", "touchable"} (touchable: a tap there reaches the object), or {"error"}.
    /// For the page's tests and automation.
    std::string Locate(std::string_view target) const;
    /// The frames run and the milliseconds they took on the main thread (input, the world's
    /// frame and drawing), since the last call, as JSON {"frames", "ms"}; starts counting anew.
    std::string TakeFrameCost();

  private:
    void Handle(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void HandleKey(const SDL_KeyboardEvent& event);
    bool Typing() const;
    void ShowTyping();

    engine::EngineRuntime& runtime_;
    desktop::DesktopWindow& window_;
    desktop::WindowPresenter presenter_;
    desktop::PointerInput pointer_;
    desktop::ShakeInput shake_;
    desktop::SteeringKeys steering_;
    desktop::TallScreenFit tallScreen_;
    double lastFrameSeconds_ = 0;
    long long costFrames_ = 0;
    double costMs_ = 0;
    bool firstFrameTold_ = false;
    bool hidden_ = false;
    bool quit_ = false;
    bool typing_ = false;
    // The last reading of the phone's sensor, held until the next frame; none on a computer.
    bool sensorSeen_ = false;
    engine::Vector3 sensor_{0, 0, -1};
};

}  // namespace app::web
