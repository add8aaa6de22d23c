/*
 * Drives the game one browser frame at a time. Frame first drains SDL's queue through Handle,
 * which passes input to the pointer, shake and steering helpers and deals with window changes
 * itself; it then applies the motion sensor, runs the world and tells the page about keyboard and
 * first-frame changes. Calls from the page, such as typed text or sensor readings, arrive between
 * frames and change the engine's input or stored state. Hiding suspends world frames until the
 * page is shown again, whereas quitting ends them for good.
 */
#include "app/web/web_loop.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "app/desktop/focused_field.h"
#include "app/scripted_play/script_targets.h"
#include "app/web/browser_bridge.h"
#include "bimbop/engine/log/log.h"

namespace app::web {

WebLoop::WebLoop(engine::EngineRuntime& runtime, desktop::DesktopWindow& window)
    : runtime_(runtime),
      window_(window),
      presenter_(runtime.GetWorld(), window),
      pointer_(runtime.GetInput().GetInput()),
      shake_(runtime.GetInput().GetInput()),
      steering_(runtime.GetWorld()),
      lastFrameSeconds_(emscripten_get_now() / 1000) {
    // Captured before the first Apply, while the scene is still as it was loaded.
    tallScreen_.Capture(runtime.GetWorld());
    if (window_.UpdateScreen()) {
        tallScreen_.Apply();
    }
}

bool WebLoop::Typing() const {
    return desktop::FocusedField(runtime_.GetWorld()) != nullptr;
}

void WebLoop::Frame() {
    const double began = emscripten_get_now();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        Handle(event);
    }
    // Checked after the queue is drained, because the event that shows the page again must still
    // be handled while hidden. Frames skipped here add nothing to the cost counters.
    if (quit_ || hidden_) {
        return;
    }
    const double now = emscripten_get_now() / 1000;
    shake_.BeginFrame(static_cast<float>(now - lastFrameSeconds_));
    lastFrameSeconds_ = now;
    // A jolt of the S key wins over the sensor for its few frames.
    if (sensorSeen_ && !shake_.Active()) {
        runtime_.GetInput().GetInput().SetAcceleration(sensor_);
    }
    runtime_.GetWorld().Frame();
    // Runs after the world's frame so that a field selected or left during it changes the keyboard
    // in the same frame.
    ShowTyping();
    costMs_ += emscripten_get_now() - began;
    ++costFrames_;
    // Waits for a frame the presenter has really presented, not merely for a first pass through
    // this function, and tells the page once.
    if (!firstFrameTold_ && presenter_.PresentedFrames() > 0) {
        firstFrameTold_ = true;
        bimbop_page_first_frame();
    }
}

std::string WebLoop::TakeFrameCost() {
    // Both counters restart together, so each report stands alone: 60 frames and 240 ms mean 4 ms
    // a frame since the previous report.
    const std::string cost = nlohmann::json{{"frames", costFrames_}, {"ms", costMs_}}.dump();
    costFrames_ = 0;
    costMs_ = 0;
    return cost;
}

void WebLoop::ShowTyping() {
    const bool typing = Typing();
    // The page hears only of changes, not of the state on each frame.
    if (typing != typing_) {
        typing_ = typing;
        bimbop_page_show_keyboard(typing ? 1 : 0);
    }
}

void WebLoop::Quit() {
    // Repeated calls do nothing. The notification precedes the persist request so that what the
    // game writes in response is in the data directory by then.
    if (!quit_) {
        quit_ = true;
        runtime_.GetWorld().NotifyQuit();
        bimbop_page_persist();
    }
}

void WebLoop::TypeText(const char* text) {
    // Text that arrives with no field focused is dropped.
    if (Typing()) {
        runtime_.GetInput().GetInput().TypeText(text);
        presenter_.RestartCaretBlink();
    }
}

void WebLoop::PressBackspace() {
    runtime_.GetInput().GetInput().PressKey(engine::EditKey::Backspace);
    presenter_.RestartCaretBlink();
}

void WebLoop::PressEnter() {
    runtime_.GetInput().GetInput().PressKey(engine::EditKey::Enter);
    presenter_.RestartCaretBlink();
}

// Only stores the reading. Frame applies it again on each running frame until a newer one replaces
// it; before the first reading the engine's acceleration is left alone.
void WebLoop::SetAcceleration(float x, float y, float z) {
    sensorSeen_ = true;
    sensor_ = {x, y, z};
}

std::string WebLoop::Locate(std::string_view target) const {
    const engine::Result<engine::SceneObject*> found = app::FindTarget(runtime_.GetWorld(), target);
    if (!found) {
        return nlohmann::json{{"error", found.error()}}.dump();
    }
    const engine::SceneObject* object = *found;
    const engine::Camera& camera = runtime_.GetInput().MainCamera();
    const engine::Vector2 screen = app::ScreenPointOf(camera, *object);
    const desktop::ScreenMapping& mapping = window_.Mapping();
    // Converts drawable pixels counted from the bottom into window units counted from the top.
    // With a drawable of 1080 x 1920 and a window of 540 x 960, the point (270, 480) gives x = 270
    // * 540 / 1080 = 135 and y = (1920 - 480) * 960 / 1920 = 720.
    return nlohmann::json{
        {"x", screen.x * mapping.window.x / mapping.drawable.x},
        {"y", (mapping.drawable.y - screen.y) * mapping.window.y / mapping.drawable.y},
        {"touchable", app::CheckTouchable(runtime_.GetWorld(), camera, *object).ok()}}
        .dump();
}

void WebLoop::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            Quit();
            return;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            return;
        case SDL_KEYDOWN:
            // Editing keys are handled first, yet the key still goes on to the helpers below.
            HandleKey(event.key);
            break;
        case SDL_TEXTINPUT:
            // Typed text comes from the page's text input (TypeText), which a phone's
            // on-screen keyboard writes into too.
            return;
        default:
            break;
    }
    pointer_.Handle(event, window_.Mapping());
    // The last argument is true for a key pressed while a text field has the focus, which lets the
    // shake helper tell typing from a shake key.
    shake_.Handle(event, window_.Mapping(), event.type == SDL_KEYDOWN && Typing());
    steering_.Handle(event);
}

void WebLoop::HandleKey(const SDL_KeyboardEvent& event) {
    switch (event.keysym.sym) {
        case SDLK_BACKSPACE:
            PressBackspace();
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            PressEnter();
            return;
        default:
            return;
    }
}

void WebLoop::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // The tall-screen fit is applied again only when the window reports a changed screen,
            // but a redraw is forced either way.
            if (window_.UpdateScreen()) {
                tallScreen_.Apply();
            }
            presenter_.ForceRedraw();
            return;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_SHOWN:
            // Acts only on a real change, so repeated hidden or shown events do not send a second
            // pause or resume.
            if (const bool hidden = event.event == SDL_WINDOWEVENT_HIDDEN; hidden != hidden_) {
                hidden_ = hidden;
                // Held pointers are released before the world hears of the pause or resume, so no
                // press is carried across it.
                pointer_.ReleaseAll();
                engine::Log::Info(hidden ? "the page is hidden: pausing"
                                         : "the page is shown again: resuming");
                runtime_.GetWorld().NotifyPause(hidden);
                presenter_.ForceRedraw();
                // Comes after the pause notification, so anything the game saves in answer to it
                // is included.
                if (hidden) {
                    bimbop_page_persist();
                }
            }
            return;
        default:
            return;
    }
}

}  // namespace app::web
