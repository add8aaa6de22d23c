/*
 * Turns arrow key events into presses on a level's steering. Handle updates the list of held
 * arrows and, on a press, looks up the active puzzle; HoldLatest then releases the control held so
 * far and presses the one for the latest arrow. When no control is found, the puzzle itself is
 * given the direction word. Puzzle and control are kept between events as handles, which are
 * checked before each use.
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

// The on-screen control's name for a direction word: "left" is held by "Left".
std::string ControlName(const std::string& direction) {
    std::string name = direction;
    // ASCII arithmetic: 'l' - 'a' + 'A' gives 'L'. Needs a non-empty word starting with a
    // lower-case letter, as DirectionOf's words do.
    name.front() = static_cast<char>(name.front() - 'a' + 'A');
    return name;
}

// An active object named `name` at or below `root` that takes presses through an event
// trigger, or nullptr.
engine::EventTrigger* FindControl(const engine::Transform& root, const std::string& name) {
    const engine::SceneObject& object = root.Object();
    // An inactive object ends the search of its whole branch.
    if (!object.ActiveInHierarchy()) {
        return nullptr;
    }
    // A name match without a handler for presses does not stop the search; its children are still
    // tried.
    if (object.Name() == name) {
        if (auto* trigger = object.GetComponent<engine::EventTrigger>();
            trigger != nullptr && trigger->HandlesPointerEvent(engine::PointerEventType::Down)) {
            return trigger;
        }
    }
    for (const engine::Transform* child : root.Children()) {
        if (engine::EventTrigger* found = FindControl(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The control nearest the puzzle: searched below each of its ancestors in turn, so that the
// puzzle's own level is searched before anything beside it.
engine::EventTrigger* NearestControl(const bimbop::control_moves& puzzle,
                                     const std::string& direction) {
    const std::string name = ControlName(direction);
    for (const engine::Transform* at = &puzzle.GetTransform(); at != nullptr; at = at->Parent()) {
        if (engine::EventTrigger* found = FindControl(*at, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

bimbop::control_moves* SteeringKeys::FindPuzzle() const {
    bimbop::control_moves* found = nullptr;
    // The walk visits every object, so the first match is kept by skipping the rest.
    world_.ForEachObject([&found](engine::SceneObject& object) {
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
    // Key repeats are dropped, as each would release the control and press it again.
    if ((event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) || event.key.repeat != 0) {
        return;
    }
    const char* direction = DirectionOf(event.key.keysym.sym);
    if (direction == nullptr) {
        return;
    }
    // Erasing first keeps each direction in the list at most once. With left then up held,
    // releasing up leaves {left}, so left is pressed again.
    std::erase(held_, direction);
    if (event.type == SDL_KEYDOWN) {
        held_.emplace_back(direction);
        puzzle_ = engine::MakeHandle(FindPuzzle());
    }
    HoldLatest();
}

void SteeringKeys::HoldLatest() {
    const engine::PointerEventData press;
    // Done before the puzzle is checked, so the control gets its Up even when the puzzle is gone.
    if (engine::EventTrigger* control = control_.Get()) {
        control_ = {};
        control->OnPointerEvent(engine::PointerEventType::Up, press);
    }
    bimbop::control_moves* puzzle = puzzle_.Get();
    if (puzzle == nullptr) {
        return;
    }
    if (held_.empty()) {
        puzzle->UnClickedObject();
        return;
    }
    if (engine::EventTrigger* control = NearestControl(*puzzle, held_.back())) {
        control_ = engine::MakeHandle(control);
        control->OnPointerEvent(engine::PointerEventType::Down, press);
    } else {
        puzzle->ClickedObject(held_.back());
    }
}

}  // namespace app::desktop
