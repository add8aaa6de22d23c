/*
 * Turns arrow key events into calls on a steering puzzle, using a list of held directions whose
 * last entry is the one in force. Holding right, then pressing up, steers up; releasing up steers
 * right again, and releasing right lets go.
 */
#include "app/desktop/steering_keys.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace app::desktop {

namespace {

const char* DirectionOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_RIGHT:
            return "right";
        case SDLK_LEFT:
            return "left";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        default:
            return nullptr;
    }
}

}  // namespace

bimbop::control_moves* SteeringKeys::FindPuzzle() const {
    bimbop::control_moves* found = nullptr;
    world_.ForEachObject([&found](engine::SceneObject& object) {
        // The visit runs on after a match, so this test makes the first active object with an
        // enabled puzzle win.
        if (found != nullptr || !object.ActiveInHierarchy()) {
            return;
        }
        if (auto* puzzle = object.GetComponent<bimbop::control_moves>();
            puzzle && puzzle->Enabled()) {
            found = puzzle;
        }
    });
    return found;
}

void SteeringKeys::Handle(const SDL_Event& event) {
    if ((event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) || event.key.repeat != 0) {
        return;
    }
    const char* direction = DirectionOf(event.key.keysym.sym);
    if (direction == nullptr) {
        return;
    }
    std::erase(held_, direction);
    if (event.type == SDL_KEYDOWN) {
        held_.emplace_back(direction);
        // Looked up on presses only, so a release goes to the puzzle that the latest press found.
        puzzle_ = engine::MakeHandle(FindPuzzle());
    }
    bimbop::control_moves* puzzle = puzzle_.Get();
    if (puzzle == nullptr) {
        return;
    }
    if (held_.empty()) {
        puzzle->UnClickedObject();
    } else {
        puzzle->ClickedObject(held_.back());
    }
}

}  // namespace app::desktop
