/*
 * Opens the window and its renderer and keeps the engine's picture of the screen current. The
 * constructor makes the window first, then the renderer, and ends with UpdateScreen, so the
 * mapping and device facts are filled before the window is used. After that the owner has to call
 * UpdateScreen whenever the size or display changes, since nothing here listens for events.
 */
#include "app/desktop/desktop_window.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "bimbop/engine/log/log.h"
#include "bimbop/engine/platform/device.h"

namespace app::desktop {

DesktopWindow::DesktopWindow(int width, int height) {
    window_.reset(SDL_CreateWindow(BIMBOP_PRODUCT_NAME, SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (window_ == nullptr) {
        throw std::runtime_error("cannot open a " + std::to_string(width) + " x " +
                                 std::to_string(height) + " window: " + SDL_GetError());
    }
    // Index -1 takes the first driver that supports the flags asked for; the software renderer
    // below is tried only when this fails.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1,
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (renderer_ == nullptr) {
        engine::Log::Warning(std::string("no accelerated renderer (") + SDL_GetError() +
                             "); drawing in software");
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (renderer_ == nullptr) {
        throw std::runtime_error(std::string("cannot make a renderer for the window: ") +
                                 SDL_GetError());
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_.get(), &info);
    engine::Log::Info(
        std::string("drawing with SDL's ") + info.name + " renderer" +
        ((info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? ", in step with the display" : ""));
    SDL_SetWindowMinimumSize(window_.get(), 120, 160);
    // Making the renderer may hide the window and show it again; those events tell of its
    // making, not of the player minimising it, and must not pause the game.
    SDL_PumpEvents();
    // The pump moves pending events into SDL's queue so that the flush catches them. Sizes lost
    // with them are read directly by UpdateScreen.
    SDL_FlushEvent(SDL_WINDOWEVENT);
    UpdateScreen();
}

bool DesktopWindow::UpdateScreen() {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
    int drawableWidth = 0;
    int drawableHeight = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &drawableWidth, &drawableHeight) != 0) {
        // Without a drawable size, one window point counts as one pixel. On a high-density display
        // the two can differ, such as 400 points against 800 pixels.
        drawableWidth = windowWidth;
        drawableHeight = windowHeight;
    }
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_.get()), &dpi, nullptr, nullptr) != 0 ||
        dpi <= 0) {
        dpi = kFallbackDpi;
    }
    mapping_.window = {static_cast<float>(std::max(windowWidth, 1)),
                       static_cast<float>(std::max(windowHeight, 1))};
    mapping_.drawable = {static_cast<float>(std::max(drawableWidth, 1)),
                         static_cast<float>(std::max(drawableHeight, 1))};
    engine::DeviceFacts& device = engine::Device();
    // Compared before the facts are overwritten; only the size counts, so a new density alone
    // returns false.
    const bool changed =
        device.screenWidth != drawableWidth || device.screenHeight != drawableHeight;
    device.screenWidth = std::max(drawableWidth, 1);
    device.screenHeight = std::max(drawableHeight, 1);
    device.screenDpi = dpi;
    return changed;
}

void DesktopWindow::ToggleFullscreen() {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test sees both
    // kinds of fullscreen.
    const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) !=
        0) {
        engine::Log::Warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
    }
}

int DesktopWindow::RefreshRate() const {
    SDL_DisplayMode mode{};
    // SDL reports an unknown rate as 0, which would leave the loop dividing by zero for its frame
    // period.
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_.get()), &mode) == 0 &&
        mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

}  // namespace app::desktop
