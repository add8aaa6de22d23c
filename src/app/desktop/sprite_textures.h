#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "app/art/sprite_files.h"
#include "app/desktop/sdl_handles.h"

namespace app::desktop {

/// The textures of sprites by name, from the art folder (see FindSpriteFile). An SVG source is
/// read once and rasterised lazily at the size it has on screen, so it stays crisp at every
/// window size; a PNG is loaded once at its own size. Must not outlive the renderer.
class SpriteTextures {
  public:
    SpriteTextures(SDL_Renderer& renderer, std::filesystem::path artFolder);

    /// The sprite's texture for a box of `width` x `height` pixels on screen, or nullptr (with
    /// one warning logged per name, naming the file) when it cannot be loaded.
    SDL_Texture* Find(std::string_view name, float width, float height);
    /// Drops the rasterisations not asked for during the last `keepFrames` calls.
    void EndFrame(std::uint64_t keepFrames = 120);
    /// Drops the sprite's source and rasterisations, so that the next Find reads its file
    /// again (it changed on disk).
    void Forget(std::string_view name);

    /// The pixel size an SVG is rasterised at for `pixels` on screen: at least `pixels`, at
    /// most an eighth more, on a few steps per doubling so that a growing or shrinking picture
    /// is not rasterised again every frame. At least 1 and at most 4096.
    static int RasterSize(float pixels);

  private:
    struct Source {
        SpriteFile file;
        // The SVG text, or for a PNG its one texture.
        std::string svg;
        TexturePtr bitmap;
        bool failed = false;
    };
    struct Raster {
        TexturePtr texture;
        std::uint64_t lastUsed = 0;
    };
    using RasterKey = std::tuple<std::string, int, int>;

    Source& SourceOf(std::string_view name);
    SDL_Texture* Rasterise(const std::string& name, const Source& source, int width, int height);

    SDL_Renderer& renderer_;
    std::filesystem::path folder_;
    std::map<std::string, Source, std::less<>> sources_;
    std::map<RasterKey, Raster> rasters_;
    std::uint64_t frame_ = 0;
};

}  // namespace app::desktop
