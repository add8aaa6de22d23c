/*
 * Draws a world into memory and passes the pixels on as a surface, a tightly packed array or a PNG
 * file. RenderToSurface does the drawing for all of them, at the size engine::Screen reports at
 * that moment. For a PNG, the surface is first encoded into a string and then written to disk.
 * Errors travel as exceptions, which WriteScreenshot turns into a Status.
 */
#include "app/desktop/offscreen_render.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/desktop/draw_list.h"
#include "app/desktop/scene_renderer.h"
#include "app/desktop/sdl_library.h"
#include "bimbop/engine/platform/resources.h"
#include "engine/input/screen.h"
#include "engine/platform/output_file.h"

namespace app::desktop {

SurfacePtr RenderToSurface(const engine::World& world) {
    const SdlLibrary library(0);
    // RGBA32 means the bytes lie in memory as red, green, blue, alpha on every platform;
    // PaintScreen copies them unchanged and relies on that.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(
        0, engine::Screen::Width(), engine::Screen::Height(), 32, SDL_PIXELFORMAT_RGBA32));
    if (surface == nullptr) {
        throw std::runtime_error(
            std::string("cannot make a ") + std::to_string(engine::Screen::Width()) + " x " +
            std::to_string(engine::Screen::Height()) + " surface: " + SDL_GetError());
    }
    {
        // The renderer draws into the surface without owning it. The inner block destroys the
        // scene and then the renderer before the surface is handed out.
        RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
        if (renderer == nullptr) {
            throw std::runtime_error(std::string("SDL_CreateSoftwareRenderer failed: ") +
                                     SDL_GetError());
        }
        SceneRenderer scene(*renderer, engine::Resources::AssetsRoot());
        DrawList list;
        scene.Build(world, list);
        scene.Draw(list);
        // SDL may queue drawing commands; presenting carries them out, so the surface is complete
        // after this.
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
    // Copied row by row because a surface's pitch may be larger than its visible row: 540 pixels
    // are 2160 bytes, and what follows them up to the pitch is padding.
    for (int row = 0; row < surface->h; ++row) {
        std::copy_n(source + static_cast<std::ptrdiff_t>(row) * surface->pitch, rowBytes,
                    pixels.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes) * row);
    }
    return pixels;
}

namespace {

// SDL's stream of bytes into memory: the encoder's writes cannot fail, and the file is written
// afterwards with every step checked.
std::size_t AppendToString(SDL_RWops* stream, const void* bytes, std::size_t size,
                           std::size_t count) {
    auto* into = static_cast<std::string*>(stream->hidden.unknown.data1);
    into->append(static_cast<const char*>(bytes), size * count);
    // SDL expects the number of items written, not of bytes.
    return count;
}

std::string EncodePng(SDL_Surface& surface) {
    std::string png;
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr) {
        throw std::runtime_error(std::string("SDL_AllocRW failed: ") + SDL_GetError());
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    // The size is unknown and seeking and reading are refused: the stream takes bytes in order and
    // nothing else.
    stream->size = [](SDL_RWops*) -> Sint64 { return -1; };
    stream->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    stream->read = [](SDL_RWops*, void*, std::size_t, std::size_t) -> std::size_t { return 0; };
    stream->write = AppendToString;
    // Frees the stream alone; the string it fills belongs to EncodePng and outlives it.
    stream->close = [](SDL_RWops* self) {
        SDL_FreeRW(self);
        return 0;
    };
    stream->hidden.unknown.data1 = &png;
    // The 1 makes SDL_image close the stream, so it must not be freed again here.
    if (IMG_SavePNG_RW(&surface, stream, 1) != 0) {
        throw std::runtime_error(std::string("encoding the PNG: ") + IMG_GetError());
    }
    return png;
}

}  // namespace

// The picture is encoded completely before the file is touched, so a failed encoding leaves an
// existing file as it was. The catch adds the file's name to encoding errors; those from drawing
// and writing pass through unchanged.
void RenderToPng(const engine::World& world, const std::filesystem::path& file) {
    const SurfacePtr surface = RenderToSurface(world);
    std::string png;
    try {
        png = EncodePng(*surface);
    } catch (const std::exception& error) {
        throw std::runtime_error("screenshot " + file.string() + ": " + error.what());
    }
    engine::WriteWholeFile(file, png);
}

engine::Status WriteScreenshot(engine::World& world, const std::filesystem::path& file) {
    try {
        RenderToPng(world, file);
        return {};
    } catch (const std::exception& error) {
        return engine::Failure(error.what());
    }
}

}  // namespace app::desktop
