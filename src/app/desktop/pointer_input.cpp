/*
 * Turns SDL mouse and touch events into press, move and release calls on the engine's input.
 * Handle works out the source, converts its position to screen pixels and passes both on to Down,
 * Moved or Up, which share pointers_, the table from source to finger id. A source enters the
 * table only when the engine accepts its press, so moves and lifts of an unknown source do
 * nothing.
 */
#include "app/desktop/pointer_input.h"

#include <algorithm>

namespace app::desktop {

// The result points into pointers_, so it is valid only until an entry is added or erased.
PointerInput::Pointer* PointerInput::Find(Source source) {
    auto found = std::find_if(pointers_.begin(), pointers_.end(), [source](const Pointer& pointer) {
        return pointer.source == source;
    });
    return found == pointers_.end() ? nullptr : &*found;
}

void PointerInput::Down(Source source, engine::Vector2 screen) {
    if (Find(source) != nullptr) {
        return;
    }
    // Counts up from 0 past the ids in use: with 0 and 2 held, 0 is taken, 1 is free, and the new
    // pointer gets 1.
    int fingerId = 0;
    while (std::any_of(pointers_.begin(), pointers_.end(), [fingerId](const Pointer& pointer) {
        return pointer.fingerId == fingerId;
    })) {
        ++fingerId;
    }
    if (input_.Press(fingerId, screen)) {
        pointers_.push_back({source, fingerId});
    }
}

void PointerInput::Moved(Source source, engine::Vector2 screen) {
    if (const Pointer* pointer = Find(source)) {
        input_.Move(pointer->fingerId, screen);
    }
}

void PointerInput::Up(Source source) {
    if (const Pointer* pointer = Find(source)) {
        // Release comes before the erase, which would leave pointer dangling.
        input_.Release(pointer->fingerId);
        std::erase_if(pointers_, [source](const Pointer& p) { return p.source == source; });
    }
}

void PointerInput::ReleaseAll() {
    for (const Pointer& pointer : pointers_) {
        input_.Release(pointer.fingerId);
    }
    // With the table empty, a button or finger up that arrives later finds no entry, so nothing is
    // released twice.
    pointers_.clear();
}

void PointerInput::Handle(const SDL_Event& event, const ScreenMapping& mapping) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID) {
                return;
            }
            if (event.button.button == SDL_BUTTON_LEFT) {
                const engine::Vector2 screen = mapping.FromWindow(
                    static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                // Set before Down, so that the mouse position is already current when the engine
                // gets the press.
                input_.SetMousePosition(screen);
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    Down(kMouse, screen);
                } else {
                    Up(kMouse);
                }
            }
            return;
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return;
            }
            const engine::Vector2 screen = mapping.FromWindow(static_cast<float>(event.motion.x),
                                                              static_cast<float>(event.motion.y));
            input_.SetMousePosition(screen);
            Moved(kMouse, screen);
            return;
        }
        case SDL_FINGERDOWN:
            Down({false, event.tfinger.fingerId},
                 mapping.FromNormalized(event.tfinger.x, event.tfinger.y));
            return;
        case SDL_FINGERMOTION:
            Moved({false, event.tfinger.fingerId},
                  mapping.FromNormalized(event.tfinger.x, event.tfinger.y));
            return;
        case SDL_FINGERUP:
            Up({false, event.tfinger.fingerId});
            return;
        default:
            return;
    }
}

}  // namespace app::desktop
