#pragma once

#include <chrono>
#include <optional>

#include "app/desktop/caret_blink.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/draw_list.h"
#include "app/desktop/scene_renderer.h"
#include "bimbop/engine/core/world.h"

namespace app::desktop {

/// The render step of the desktop's frames: draws the world into the window and presents
/// it, unless the frame would look exactly like the one on screen. The focused text field
/// (FocusedField) shows a blinking caret (PlaceCaret, BlinkAt), on again at every keystroke;
/// a frame that differs only by the blink is presented without counting as a change, so the
/// loop still idles. Adds itself to the world
/// and leaves it when destroyed, so it must not outlive the world or the window.
class WindowPresenter : public engine::FrameSystem {
  public:
    /// Throws std::runtime_error when the font cannot be loaded.
    WindowPresenter(engine::World& world, DesktopWindow& window);
    ~WindowPresenter() override;
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    void Step(engine::FramePhase phase) override;
    /// Makes the next frame present even when nothing changed (the window was exposed or
    /// resized).
    void ForceRedraw() { forceRedraw_ = true; }
    /// The sprite's file changed on disk: the next frame draws it from the file again.
    void ForgetSprite(std::string_view name) {
        renderer_.ForgetSprite(name);
        forceRedraw_ = true;
    }

    /// Frames in a row that looked like the one before, the caret's blink aside (0 after a
    /// change).
    int UnchangedFrames() const { return unchangedFrames_; }
    /// Turns the caret on and restarts its blink (the player typed).
    void RestartCaretBlink() { caretTimer_.Restart(CaretTimer::Clock::now()); }
    /// The time from `now` until the caret of the last frame blinks (at least 1 ms), or nullopt
    /// when no field had a caret.
    std::optional<std::chrono::milliseconds> UntilCaretBlink(
        CaretTimer::Clock::time_point now) const;
    /// Frames presented so far.
    long long PresentedFrames() const { return presented_; }
    /// Thread CPU seconds spent building, drawing and presenting, in total.
    double DrawSeconds() const { return drawSeconds_; }

  private:
    engine::World& world_;
    DesktopWindow& window_;
    SceneRenderer renderer_;
    DrawList current_;
    DrawList shown_;
    DrawList probe_;
    CaretTimer caretTimer_;
    // Whether the last frame had a focused field with a caret, and whether the frame on
    // screen shows it.
    bool caretActive_ = false;
    bool caretShown_ = false;
    bool forceRedraw_ = true;
    int unchangedFrames_ = 0;
    long long presented_ = 0;
    double drawSeconds_ = 0;
};

}  // namespace app::desktop
