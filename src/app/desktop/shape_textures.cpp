/*
 * Caches white shape textures under a key of shape, pixel size and rounded radius and fill. On a
 * miss, Find copies ShapeCoverage's values into the alpha of a surface and uploads it. Each hit
 * stamps the entry with the frame number that EndFrame advances, so a returned pointer is good
 * only until EndFrame drops its entry.
 */
#include "app/desktop/shape_textures.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/desktop/shape_coverage.h"
#include "bimbop/engine/log/log.h"

namespace app::desktop {

SDL_Texture* ShapeTextures::Find(const ShapeSpec& form, int width, int height) {
    constexpr float kRadiusSteps = 4;
    constexpr float kAmountSteps = 4096;
    const bool cut = form.fillMethod != engine::FillMethod::None && form.fillAmount < 1;
    // An uncut shape gets zeros for fill method and amount, so a full horizontal fill shares its
    // texture with no fill at all.
    const Key key{static_cast<int>(form.shape),
                  cut ? static_cast<int>(form.fillMethod) : 0,
                  width,
                  height,
                  static_cast<int>(std::lround(form.cornerRadius * kRadiusSteps)),
                  cut ? static_cast<int>(std::lround(form.fillAmount * kAmountSteps)) : 0};
    if (auto found = entries_.find(key); found != entries_.end()) {
        found->second.lastUsed = frame_;
        return found->second.texture.get();
    }
    ShapeSpec grid = form;
    // Drawn from the key's rounded value, not the caller's: a radius of 5.1 is stored as 20 and
    // drawn as 5.
    grid.cornerRadius = static_cast<float>(std::get<4>(key)) / kRadiusSteps;
    grid.fillAmount = cut ? static_cast<float>(std::get<5>(key)) / kAmountSteps : 1;
    const std::vector<std::uint8_t> coverage = ShapeCoverage(grid, width, height);
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    TexturePtr texture;
    if (surface != nullptr) {
        for (int row = 0; row < height; ++row) {
            auto* pixels = static_cast<std::uint8_t*>(surface->pixels) + row * surface->pitch;
            for (int column = 0; column < width; ++column) {
                const std::uint8_t rgba[4] = {
                    255, 255, 255, coverage[static_cast<std::size_t>(row * width + column)]};
                std::memcpy(pixels + column * 4, rgba, sizeof rgba);
            }
        }
        texture.reset(SDL_CreateTextureFromSurface(&renderer_, surface.get()));
    }
    if (texture == nullptr) {
        engine::Log::Error("a " + std::to_string(width) + " x " + std::to_string(height) +
                           " shape texture: " + SDL_GetError());
    } else {
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    }
    SDL_Texture* result = texture.get();
    // A failure is stored as a null texture, so it is neither retried nor logged again while it
    // keeps being asked for.
    entries_[key] = Entry{std::move(texture), frame_};
    return result;
}

void ShapeTextures::EndFrame(std::uint64_t keepFrames) {
    ++frame_;
    // With `keepFrames` at 120, an entry goes at the 121st call after its last use.
    std::erase_if(entries_,
                  [&](const auto& item) { return frame_ - item.second.lastUsed > keepFrames; });
}

}  // namespace app::desktop
