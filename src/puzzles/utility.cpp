/*
 * Answers touch and 2D physics questions from the input and physics systems looked up afresh in
 * the given world on each call. Two private helpers do the lookups and log when a system is
 * absent, so each public method only has to pick its fallback answer. Three static members keep
 * the last position, click answer and phase; they belong to the process and not to a world, so a
 * value read in one world can be returned for another.
 */
#include "puzzles/utility.h"

#include <string>
#include <string_view>

#include "bimbop/engine/input/input_system.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/physics/bounds_2d.h"
#include "bimbop/engine/physics/physics_2d.h"

namespace bimbop {

engine::Vector2 Utility::vector2D_getPositonVector2;
bool Utility::status = false;
engine::TouchPhase Utility::touchPhase = engine::TouchPhase::Began;

namespace {

// Returns null after logging, so callers must test the result. The operation name goes into the
// message to show which public method asked.
engine::InputSystem* InputOf(engine::World& world, std::string_view operation) {
    engine::InputSystem* input = world.FindSystem<engine::InputSystem>();
    if (input == nullptr) {
        engine::Log::Error("Utility." + std::string(operation) +
                           ": the world has no input system; no touch is read");
    }
    return input;
}

engine::Physics2D* PhysicsOf(engine::World& world, std::string_view operation) {
    engine::Physics2D* physics = world.FindSystem<engine::Physics2D>();
    if (physics == nullptr) {
        engine::Log::Error("Utility." + std::string(operation) +
                           ": the world has no 2D physics; nothing is found");
    }
    return physics;
}

// Shared by both click tests, which differ only in the layers and the name they log. Input is
// checked first, so the physics query runs only when a single touch has just begun.
bool ClickedOn(const engine::Collider2D& collider, engine::LayerMask layers,
               std::string_view operation) {
    engine::World& world = collider.GetWorld();
    engine::InputSystem* inputSystem = InputOf(world, operation);
    engine::Physics2D* physics = PhysicsOf(world, operation);
    // Both lookups come before this test, so a world lacking both systems logs both errors.
    if (inputSystem == nullptr || physics == nullptr) {
        return false;
    }
    const engine::Input& input = inputSystem->GetInput();
    // A finger held down has left the Began phase and no longer counts, so one press is not
    // reported again while it lasts.
    if (input.TouchCount() != 1 || input.GetTouch(0).phase != engine::TouchPhase::Began) {
        return false;
    }
    const engine::Vector3 mouse =
        inputSystem->MainCamera().ScreenToWorldPoint(input.MousePosition());
    // Compares addresses: if the query returns another collider at that point, the answer is false
    // even when this one lies there too.
    return physics->OverlapPoint(mouse.XY(), layers) == &collider;
}

}  // namespace

engine::Vector2 Utility::getPositionVector2(engine::World& world) {
    if (engine::InputSystem* inputSystem = InputOf(world, "getPositionVector2")) {
        const engine::Input& input = inputSystem->GetInput();
        if (input.TouchCount() == 1) {
            const engine::Vector3 screen = engine::ToVector3(input.GetTouch(0).position);
            // Only this line changes the kept position, so lifting the finger or adding a second
            // one leaves the last point in place.
            vector2D_getPositonVector2 = inputSystem->MainCamera().ScreenToWorldPoint(screen).XY();
        }
    }
    return vector2D_getPositonVector2;
}

engine::Vector3 Utility::touchPosition(engine::World& world) {
    engine::InputSystem* inputSystem = InputOf(world, "touchPosition");
    // Any number of touches above zero will do here, unlike isTouched: with two fingers down this
    // still gives touch 0 while isTouched is false.
    if (inputSystem == nullptr || inputSystem->GetInput().TouchCount() == 0) {
        return {};
    }
    return engine::ToVector3(inputSystem->GetInput().GetTouch(0).position);
}

bool Utility::isTouched(engine::World& world) {
    engine::InputSystem* inputSystem = InputOf(world, "isTouched");
    return inputSystem != nullptr && inputSystem->GetInput().TouchCount() == 1;
}

bool Utility::isClicked_2D(const engine::Collider2D& collider) {
    status = ClickedOn(collider, engine::kDefaultRaycastLayers, "isClicked_2D");
    return status;
}

bool Utility::isClicked_2Dlayer(const engine::Collider2D& collider, engine::LayerMask layers) {
    status = ClickedOn(collider, layers, "isClicked_2Dlayer");
    return status;
}

engine::TouchPhase Utility::getTouched_Phase2D(engine::World& world, int touchedIndex) {
    engine::InputSystem* inputSystem = InputOf(world, "getTouched_Phase2D");
    if (inputSystem == nullptr) {
        return touchPhase;
    }
    const engine::Input& input = inputSystem->GetInput();
    // Valid indices run from 0 to the count less one: with 2 touches down, index 2 is logged and
    // the kept phase returned.
    if (touchedIndex < 0 || touchedIndex >= input.TouchCount()) {
        engine::Log::Error("Utility.getTouched_Phase2D: no touch number " +
                           std::to_string(touchedIndex) + " (" +
                           std::to_string(input.TouchCount()) + " down)");
        return touchPhase;
    }
    touchPhase = input.GetTouch(touchedIndex).phase;
    return touchPhase;
}

engine::Collider2D* Utility::getCollider2DFromOverlapArea(const engine::Collider2D& pCollider2D,
                                                          engine::LayerMask layerToDetect) {
    engine::Physics2D* physics = PhysicsOf(pCollider2D.GetWorld(), "getCollider2DFromOverlapArea");
    if (physics == nullptr) {
        return nullptr;
    }
    // The corners are the position minus and plus the extents: position (3, 1) with extents (1,
    // 0.5) gives the box from (2, 0.5) to (4, 1.5).
    const engine::Vector2 center = pCollider2D.GetTransform().Position().XY();
    const engine::Vector2 extents = pCollider2D.Bounds().extents;
    return physics->OverlapArea(center - extents, center + extents, layerToDetect);
}

}  // namespace bimbop
