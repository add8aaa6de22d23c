#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <tuple>

#include "app/desktop/sdl_handles.h"
#include "app/desktop/shape_geometry.h"

namespace app::desktop {

/// White textures of plain shapes (circles, rounded rectangles, shapes cut by their fill)
/// whose alpha is the shape's antialiased coverage (ShapeCoverage), made at the pixel size
/// they are drawn at and kept while they are drawn. Tinted when drawn. Must not outlive the
/// renderer.
class ShapeTextures {
  public:
    explicit ShapeTextures(SDL_Renderer& renderer) : renderer_(renderer) {}

    /// The texture of `form` (sizes in pixels) on a `width` x `height` pixel grid, or nullptr
    /// (logged) when SDL cannot make it.
    SDL_Texture* Find(const ShapeSpec& form, int width, int height);
    /// Drops the textures not asked for during the last `keepFrames` calls.
    void EndFrame(std::uint64_t keepFrames = 120);

  private:
    // Shape, fill method, grid, corner radius in quarter pixels, fill amount in 1/4096.
    using Key = std::tuple<int, int, int, int, int, int>;
    struct Entry {
        TexturePtr texture;
        std::uint64_t lastUsed = 0;
    };

    SDL_Renderer& renderer_;
    std::map<Key, Entry> entries_;
    std::uint64_t frame_ = 0;
};

}  // namespace app::desktop
