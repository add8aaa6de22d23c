#include "app/desktop/map_scroll_keys.h"

#include <optional>

#include "app/desktop/active_component.h"

namespace app::desktop {

namespace {

// How far one key press scrolls the map, in reference pixels; nullopt for other keys.
std::optional<float> KeyScroll(SDL_Keycode key, const bimbop::LevelMap& map) {
    switch (key) {
        case SDLK_DOWN:
            return map.tilePitch;
        case SDLK_UP:
            return -map.tilePitch;
        case SDLK_PAGEDOWN:
            return map.ViewHeight() * 0.8f;
        case SDLK_PAGEUP:
            return -map.ViewHeight() * 0.8f;
        case SDLK_END:
            return map.MaxScroll();
        case SDLK_HOME:
            return -map.MaxScroll();
        default:
            return std::nullopt;
    }
}

}  // namespace

void MapScrollKeys::Handle(const SDL_Event& event) {
    if (event.type != SDL_MOUSEWHEEL && event.type != SDL_KEYDOWN) {
        return;
    }
    bimbop::LevelMap* map = FindActiveComponent<bimbop::LevelMap>(world_);
    if (map == nullptr) {
        return;
    }
    if (event.type == SDL_MOUSEWHEEL) {
        // A wheel turned away from the player shows the earlier levels, as a page scrolls.
        const auto notches = static_cast<float>(event.wheel.y);
        const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        map->ScrollBy(-notches * sign * map->tilePitch / 2);
        return;
    }
    if (const std::optional<float> pixels = KeyScroll(event.key.keysym.sym, *map)) {
        map->ScrollBy(*pixels);
    }
}

}  // namespace app::desktop
