#pragma once

#include <SDL.h>

#include "app/desktop/screen_mapping.h"
#include "app/desktop/sdl_handles.h"

namespace app::desktop {

/// The density the engine is told when SDL cannot tell the display's (headless drivers).
inline constexpr float kFallbackDpi = 96;

/// The game's resizable, high-density-aware window titled with the product name, and its
/// renderer: accelerated with vsync when the system has it, else SDL's software renderer.
/// Needs SDL's video subsystem. Main thread only.
class DesktopWindow {
  public:
    /// A window of `width` x `height` points. Throws std::runtime_error with SDL's message
    /// when no window or renderer can be made.
    DesktopWindow(int width, int height);

    SDL_Window& Window() const { return *window_; }
    SDL_Renderer& Renderer() const { return *renderer_; }
    /// Window points to engine screen pixels, as of the last UpdateScreen.
    const ScreenMapping& Mapping() const { return mapping_; }

    /// Reads the window and drawable sizes and the display's density into the mapping and
    /// the engine's device facts; true when the drawable's size changed.
    bool UpdateScreen();
    /// Switches between a window and desktop-sized fullscreen.
    void ToggleFullscreen();
    /// The display's refresh rate in frames per second (60 when SDL does not know).
    int RefreshRate() const;

  private:
    WindowPtr window_;
    RendererPtr renderer_;
    ScreenMapping mapping_;
};

}  // namespace app::desktop
