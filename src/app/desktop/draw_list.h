#pragma once

#include <SDL.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace app::desktop {

/// What one frame draws, in order, in window pixels: triangles grouped into runs that share a
/// texture (nullptr: plain colour) and a clip rectangle, and whole textures copied into a
/// turned rectangle. Comparing two lists tells whether a frame would look exactly like the one
/// before.
class DrawList {
  public:
    /// Appends triangles (three vertices each) drawn with `texture`, cut to the clip set last.
    void AddTriangles(SDL_Texture* texture, const SDL_Vertex* vertices, std::size_t count);
    /// Appends a copy of the whole `texture`, tinted by `color`, stretched over `target` and
    /// turned by `degrees` clockwise about its centre after `flip`, cut to the clip set last.
    /// Unlike triangles, which a software renderer samples at the nearest texel on half-pixel
    /// corners, the copy is filtered and lands on whole pixels: turned pictures keep smooth
    /// edges.
    void AddCopy(SDL_Texture* texture, const SDL_FRect& target, double degrees,
                 SDL_RendererFlip flip, SDL_Color color);
    /// The rectangle the triangles and copies added from now on are cut to; std::nullopt for
    /// none.
    void SetClip(std::optional<SDL_Rect> clip);
    /// The clip set last.
    const std::optional<SDL_Rect>& Clip() const { return clip_; }
    /// Empties the list and keeps its storage.
    void Clear();
    std::size_t VertexCount() const { return vertices_.size(); }

    /// Draws the runs in order with SDL_RenderGeometry and the copies with SDL_RenderCopyExF.
    /// False, with SDL's error logged, when the renderer refuses one.
    bool Submit(SDL_Renderer& renderer) const;

    bool operator==(const DrawList& other) const;

  private:
    struct Copy {
        SDL_FRect target;
        double degrees;
        SDL_RendererFlip flip;
        SDL_Color color;

        bool operator==(const Copy& other) const;
    };
    struct Run {
        SDL_Texture* texture;
        std::optional<SDL_Rect> clip;
        std::size_t first;
        std::size_t count;
        /// Index into copies_ for a copy, else the run is `count` vertices from `first`.
        std::optional<std::size_t> copy;
    };
    Run& RunFor(SDL_Texture* texture);

    std::vector<SDL_Vertex> vertices_;
    std::vector<Run> runs_;
    std::vector<Copy> copies_;
    std::optional<SDL_Rect> clip_;
};

}  // namespace app::desktop
