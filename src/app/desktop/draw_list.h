#pragma once

#include <SDL.h>

#include <cstddef>
#include <vector>

namespace app::desktop {

/// The triangles of one frame in draw order, in window pixels, grouped into runs that share
/// a texture (nullptr: plain colour). Comparing two lists tells whether a frame would look
/// exactly like the one before.
class DrawList {
  public:
    /// Appends triangles (three vertices each) drawn with `texture`.
    void AddTriangles(SDL_Texture* texture, const SDL_Vertex* vertices, std::size_t count);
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
        std::size_t first;
        std::size_t count;
    };
    Run& RunFor(SDL_Texture* texture);

    std::vector<SDL_Vertex> vertices_;
    std::vector<Run> runs_;
};

}  // namespace app::desktop
