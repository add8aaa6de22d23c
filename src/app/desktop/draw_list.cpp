/*
 * Collects a frame's triangles in one vertex array and splits it into runs, each naming a stretch
 * drawn with one texture and clip. Submit then makes one draw call per run, and comparing two
 * lists works on the same runs and bytes.
 */
#include "app/desktop/draw_list.h"

#include <cstring>
#include <string>

#include "bimbop/engine/log/log.h"

namespace app::desktop {

namespace {

bool SameClip(const std::optional<SDL_Rect>& one, const std::optional<SDL_Rect>& other) {
    // Two absent clips are equal; an absent one differs from any rectangle.
    if (!one || !other) {
        return one.has_value() == other.has_value();
    }
    return one->x == other->x && one->y == other->y && one->w == other->w && one->h == other->h;
}

}  // namespace

// Call this before the vertices go in, because a new run starts at the current end of the array.
// Only the last run is extended, which keeps the draw order: under one clip, 6 vertices with one
// texture, 3 with another and 3 with the first make runs at 0, 6 and 9.
DrawList::Run& DrawList::RunFor(SDL_Texture* texture) {
    if (runs_.empty() || runs_.back().texture != texture || !SameClip(runs_.back().clip, clip_)) {
        runs_.push_back({texture, clip_, vertices_.size(), 0});
    }
    return runs_.back();
}

void DrawList::SetClip(std::optional<SDL_Rect> clip) {
    clip_ = clip;
}

void DrawList::AddTriangles(SDL_Texture* texture, const SDL_Vertex* vertices, std::size_t count) {
    if (count == 0) {
        return;
    }
    RunFor(texture).count += count;
    vertices_.insert(vertices_.end(), vertices, vertices + count);
}

void DrawList::Clear() {
    vertices_.clear();
    runs_.clear();
    clip_.reset();
}

bool DrawList::Submit(SDL_Renderer& renderer) const {
    bool drawn = true;
    for (const Run& run : runs_) {
        SDL_RenderSetClipRect(&renderer, run.clip ? &*run.clip : nullptr);
        if (SDL_RenderGeometry(&renderer, run.texture, vertices_.data() + run.first,
                               static_cast<int>(run.count), nullptr, 0) != 0) {
            engine::Log::Error(std::string("SDL_RenderGeometry failed: ") + SDL_GetError());
            drawn = false;
            break;
        }
    }
    // The next clear must reach the whole target.
    SDL_RenderSetClipRect(&renderer, nullptr);
    return drawn;
}

bool DrawList::operator==(const DrawList& other) const {
    if (vertices_.size() != other.vertices_.size() || runs_.size() != other.runs_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const Run& mine = runs_[i];
        const Run& theirs = other.runs_[i];
        // Where a run starts follows from the counts before it, so the start needs no comparing.
        if (mine.texture != theirs.texture || mine.count != theirs.count ||
            !SameClip(mine.clip, theirs.clip)) {
            return false;
        }
    }
    // SDL_Vertex is floats and bytes without padding, so equal bytes mean equal vertices.
    return std::memcmp(vertices_.data(), other.vertices_.data(),
                       vertices_.size() * sizeof(SDL_Vertex)) == 0;
}

}  // namespace app::desktop
