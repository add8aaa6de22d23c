#pragma once

#include <SDL.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace app::desktop {

/// The triangles of one frame in draw order, in window pixels, grouped into runs that share
/// a texture (nullptr: plain colour) and a clip rectangle. Comparing two lists tells whether
/// a frame would look exactly like the one before.
class DrawList {
  public:
    /// Appends triangles (three vertices each) drawn with `texture`, cut to the clip set last.
    void AddTriangles(SDL_Texture* texture, const SDL_Vertex* vertices, std::size_t count);
    /// The rectangle the triangles added from now on are cut to; std::nullopt for none.
    void SetClip(std::optional<SDL_Rect> clip);
    /// The clip set last.
    const std::optional<SDL_Rect>& Clip() const { return clip_; }
    /// Empties the list and keeps its storage.
    void Clear();
    std::size_t VertexCount() const { return vertices_.size(); }

    /// Draws the runs in order with SDL_RenderGeometry. False, with SDL's error logged, when
    /// the renderer refuses one.
    bool Submit(SDL_Renderer& renderer) const;

    bool operator==(const DrawList& other) const;

  private:
    struct Run {
        SDL_Texture* texture;
        std::optional<SDL_Rect> clip;
        std::size_t first;
        std::size_t count;
    };
    Run& RunFor(SDL_Texture* texture);

    std::vector<SDL_Vertex> vertices_;
    std::vector<Run> runs_;
    std::optional<SDL_Rect> clip_;
};

}  // namespace app::desktop
