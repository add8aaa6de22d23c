#include "app/desktop/offscreen_render.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/desktop/draw_list.h"
#include "app/desktop/scene_renderer.h"
#include "app/desktop/sdl_library.h"
#include "engine/input/screen.h"
#include "engine/platform/resources.h"

namespace app::desktop {

SurfacePtr RenderToSurface(const engine::World& world) {
    const SdlLibrary library(0);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(
        0, engine::Screen::Width(), engine::Screen::Height(), 32, SDL_PIXELFORMAT_RGBA32));
    if (surface == nullptr) {
        throw std::runtime_error(
            std::string("cannot make a ") + std::to_string(engine::Screen::Width()) + " x " +
            std::to_string(engine::Screen::Height()) + " surface: " + SDL_GetError());
    }
    {
        RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
        if (renderer == nullptr) {
            throw std::runtime_error(std::string("SDL_CreateSoftwareRenderer failed: ") +
                                     SDL_GetError());
        }
        SceneRenderer scene(*renderer, engine::Resources::AssetsRoot());
        DrawList list;
        scene.Build(world, list);
        scene.Draw(list);
        SDL_RenderPresent(renderer.get());
    }
    return surface;
}

ScreenPixels PaintScreen(const engine::World& world) {
    const SurfacePtr surface = RenderToSurface(world);
    ScreenPixels pixels{surface->w, surface->h, {}};
    const auto rowBytes = static_cast<std::size_t>(surface->w) * 4;
    pixels.rgba.resize(rowBytes * static_cast<std::size_t>(surface->h));
    const auto* source = static_cast<const std::uint8_t*>(surface->pixels);
    for (int row = 0; row < surface->h; ++row) {
        std::copy_n(source + static_cast<std::ptrdiff_t>(row) * surface->pitch, rowBytes,
                    pixels.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes) * row);
    }
    return pixels;
}

void RenderToPng(const engine::World& world, const std::filesystem::path& file) {
    const SurfacePtr surface = RenderToSurface(world);
    if (IMG_SavePNG(surface.get(), file.c_str()) != 0) {
        throw std::runtime_error("screenshot " + file.string() + ": " + IMG_GetError());
    }
}

std::string WriteScreenshot(engine::World& world, const std::filesystem::path& file) {
    try {
        RenderToPng(world, file);
        return "";
    } catch (const std::exception& error) {
        return error.what();
    }
}

}  // namespace app::desktop
