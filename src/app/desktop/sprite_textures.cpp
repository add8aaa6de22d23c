/*
 * Finds a texture for a sprite name, reading its file on first use. SourceOf keeps one record per
 * name, whether loading worked or not. A bitmap sprite has a single texture for all sizes, while a
 * vector sprite keeps its SVG text and gets a raster for each rounded pixel size that Find is
 * asked for. EndFrame drops rasters that have gone unused and leaves the sources alone; Forget
 * drops both for one name.
 */
#include "app/desktop/sprite_textures.h"

#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <sstream>

#include "bimbop/engine/log/log.h"

namespace app::desktop {

namespace {

constexpr int kLargestRaster = 4096;

// Linear scaling matters because a raster's size is rounded up and a bitmap has just one size, so
// both are often drawn scaled.
void PrepareForDrawing(SDL_Texture* texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
}

}  // namespace

SpriteTextures::SpriteTextures(SDL_Renderer& renderer, std::filesystem::path artFolder)
    : renderer_(renderer), folder_(std::move(artFolder)) {}

// Rounds a side up to a coarse step, so that a sprite changing size slowly reuses rasters instead
// of making one per pixel. For example, 100.2 becomes 101, the power of two below is 64, the step
// is 8 and the result 104. Below 16 the step is 1.
int SpriteTextures::RasterSize(float pixels) {
    const int wanted = std::clamp(static_cast<int>(std::ceil(pixels)), 1, kLargestRaster);
    // Eight steps per doubling above 8 pixels: each step is an eighth of the power of two below.
    const int step =
        std::max(1, static_cast<int>(std::bit_floor(static_cast<unsigned>(wanted))) / 8);
    return std::min(kLargestRaster, (wanted + step - 1) / step * step);
}

// The next Find for the name reads the file again. Texture pointers that Find returned for it
// earlier must not be used after this call.
void SpriteTextures::Forget(std::string_view name) {
    if (auto found = sources_.find(name); found != sources_.end()) {
        sources_.erase(found);
    }
    std::erase_if(rasters_,
                  [name](const auto& raster) { return std::get<0>(raster.first) == name; });
}

// A failed source is stored as well, so the search and its warning happen once per name until
// Forget is called.
SpriteTextures::Source& SpriteTextures::SourceOf(std::string_view name) {
    if (auto found = sources_.find(name); found != sources_.end()) {
        return found->second;
    }
    Source source;
    source.file = FindSpriteFile(folder_, name);
    if (!source.file.error.empty()) {
        engine::Log::Warning(source.file.error);
        source.failed = true;
    } else if (source.file.vector) {
        std::ifstream in(source.file.path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        source.svg = text.str();
        if (!in || source.svg.empty()) {
            engine::Log::Warning("sprite '" + std::string(name) + "': cannot read " +
                                 source.file.path.string());
            source.failed = true;
        }
    } else {
        source.bitmap.reset(IMG_LoadTexture(&renderer_, source.file.path.c_str()));
        if (source.bitmap == nullptr) {
            engine::Log::Warning("sprite '" + std::string(name) + "': cannot load " +
                                 source.file.path.string() + ": " + IMG_GetError());
            source.failed = true;
        } else {
            PrepareForDrawing(source.bitmap.get());
        }
    }
    return sources_.emplace(std::string(name), std::move(source)).first->second;
}

SDL_Texture* SpriteTextures::Rasterise(const std::string& name, const Source& source, int width,
                                       int height) {
    // The stream reads the SVG text in place without copying it, so `source` has to stay unchanged
    // until the stream is closed.
    SDL_RWops* bytes = SDL_RWFromConstMem(source.svg.data(), static_cast<int>(source.svg.size()));
    SurfacePtr surface(bytes ? IMG_LoadSizedSVG_RW(bytes, width, height) : nullptr);
    if (bytes != nullptr) {
        // IMG_LoadSizedSVG_RW leaves the stream open, so it is closed here whether or not the
        // image loaded.
        SDL_RWclose(bytes);
    }
    TexturePtr texture;
    if (surface != nullptr) {
        texture.reset(SDL_CreateTextureFromSurface(&renderer_, surface.get()));
    }
    if (texture == nullptr) {
        // Logged for each size that fails; a file that SDL_image cannot read fails at every size.
        engine::Log::Warning("sprite '" + name + "': cannot rasterise " +
                             source.file.path.string() + " at " + std::to_string(width) + " x " +
                             std::to_string(height) + ": " + SDL_GetError());
    } else {
        PrepareForDrawing(texture.get());
    }
    SDL_Texture* result = texture.get();
    // A null texture is stored too: Find then returns it from the cache, and this size is not
    // tried again until its entry is dropped.
    rasters_[{name, width, height}] = Raster{std::move(texture), frame_};
    return result;
}

SDL_Texture* SpriteTextures::Find(std::string_view name, float width, float height) {
    Source& source = SourceOf(name);
    if (source.failed) {
        return nullptr;
    }
    if (!source.file.vector) {
        return source.bitmap.get();
    }
    // Each side is rounded by itself, so the raster's proportions can differ a little from the
    // request: 100 x 60 becomes 104 x 60.
    const int w = RasterSize(width);
    const int h = RasterSize(height);
    const std::string key(name);
    if (auto found = rasters_.find({key, w, h}); found != rasters_.end()) {
        found->second.lastUsed = frame_;
        return found->second.texture.get();
    }
    return Rasterise(key, source, w, h);
}

void SpriteTextures::EndFrame(std::uint64_t keepFrames) {
    ++frame_;
    // An entry's age is the number of EndFrame calls since its last use; with `keepFrames` at 0,
    // even a raster used in the frame just ended is dropped.
    std::erase_if(rasters_,
                  [&](const auto& item) { return frame_ - item.second.lastUsed > keepFrames; });
}

}  // namespace app::desktop
