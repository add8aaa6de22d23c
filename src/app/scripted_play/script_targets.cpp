/*
 * Turns the names in a script into live objects and screen points, and tells whether a touch would
 * reach them. FindTarget gives the object, ScreenPointOf the place for the finger, and
 * CheckTouchable whether the UI gives a touch there to that object. Nothing is stored, so each
 * call answers for the world as it is at that moment.
 */
#include "app/scripted_play/script_targets.h"

#include <vector>

#include "engine/ui/ui_raycast.h"

namespace app {

namespace {

bool IsInside(const engine::SceneObject& inner, const engine::SceneObject& outer) {
    // The climb starts at the inner object itself, so an object counts as inside itself.
    for (const engine::Transform* t = &inner.GetTransform(); t != nullptr; t = t->Parent()) {
        if (&t->Object() == &outer) {
            return true;
        }
    }
    return false;
}

}  // namespace

engine::Result<engine::SceneObject*> FindTarget(const engine::World& world,
                                                std::string_view target) {
    // A path match wins even when other objects share the name; one waiting to be destroyed is
    // passed over.
    if (engine::SceneObject* object = world.Find(target);
        object != nullptr && !object->IsDestroyPending()) {
        return object;
    }
    std::vector<engine::SceneObject*> named;
    world.ForEachObject([&](engine::SceneObject& object) {
        if (object.Name() == target && !object.IsDestroyPending()) {
            named.push_back(&object);
        }
    });
    if (named.size() == 1) {
        return named.front();
    }
    if (named.empty()) {
        return engine::Failure("no object '" + std::string(target) +
                               "' (neither a path nor a name)");
    }
    std::string shared = "'" + std::string(target) + "' names " + std::to_string(named.size()) +
                         " objects; write the path of one:";
    for (const engine::SceneObject* object : named) {
        shared += " " + object->Path();
    }
    return engine::Failure(std::move(shared));
}

engine::Vector2 ScreenPointOf(const engine::Camera& camera, const engine::SceneObject& object) {
    return camera.WorldToScreen(object.GetTransform().Position().XY());
}

engine::Status CheckTouchable(const engine::World& world, const engine::Camera& camera,
                              const engine::SceneObject& object) {
    if (!object.ActiveInHierarchy()) {
        return engine::Failure("'" + object.Path() + "' is not active");
    }
    // The raycast is given the world position, not the pixels of ScreenPointOf.
    const engine::Vector2 point = object.GetTransform().Position().XY();
    const engine::SceneObject* hit =
        engine::RaycastUi(engine::RefreshCanvases(world, camera), point);
    if (hit == nullptr) {
        return engine::Failure("nothing at '" + object.Path() + "' takes the pointer");
    }
    // A hit on a descendant passes: a label inside a button takes the pointer for the button.
    if (!IsInside(*hit, object)) {
        return engine::Failure("'" + hit->Path() + "' covers '" + object.Path() + "'");
    }
    return {};
}

}  // namespace app
