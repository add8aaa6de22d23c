#include "app/desktop/draw_list.h"

#include <cstring>
#include <string>

#include "bimbop/engine/log/log.h"

namespace app::desktop {

DrawList::Run& DrawList::RunFor(SDL_Texture* texture) {
    if (runs_.empty() || runs_.back().texture != texture) {
        runs_.push_back({texture, vertices_.size(), 0});
    }
    return runs_.back();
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
}

bool DrawList::Submit(SDL_Renderer& renderer) const {
    for (const Run& run : runs_) {
        if (SDL_RenderGeometry(&renderer, run.texture, vertices_.data() + run.first,
                               static_cast<int>(run.count), nullptr, 0) != 0) {
            engine::Log::Error(std::string("SDL_RenderGeometry failed: ") + SDL_GetError());
            return false;
        }
    }
    return true;
}

bool DrawList::operator==(const DrawList& other) const {
    if (vertices_.size() != other.vertices_.size() || runs_.size() != other.runs_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const Run& mine = runs_[i];
        const Run& theirs = other.runs_[i];
        if (mine.texture != theirs.texture || mine.count != theirs.count) {
            return false;
        }
    }
    // SDL_Vertex is floats and bytes without padding, so equal bytes mean equal vertices.
    return std::memcmp(vertices_.data(), other.vertices_.data(),
                       vertices_.size() * sizeof(SDL_Vertex)) == 0;
}

}  // namespace app::desktop
