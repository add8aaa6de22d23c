/*
 * Gives the level checks their shared geometry and tree walks. WorldBox turns an object's size and
 * transforms into a box, which Contains and Overlaps then compare; the two walks visit a parent
 * before its children, and ShownInFile climbs the other way.
 */
#include "app/level_checker/level_tree.h"

#include <cmath>

#include "bimbop/engine/core/transform.h"

namespace app {

bool Box::Contains(const Box& other) const {
    constexpr float kSlack = 1e-4f;
    return other.low.x >= low.x - kSlack && other.low.y >= low.y - kSlack &&
           other.high.x <= high.x + kSlack && other.high.y <= high.y + kSlack;
}

// Strict comparisons: boxes that only share an edge do not overlap.
bool Box::Overlaps(const Box& other) const {
    return other.low.x < high.x && low.x < other.high.x && other.low.y < high.y &&
           low.y < other.high.y;
}

Box WorldBox(const engine::SceneObject& object, engine::Vector2 size) {
    const engine::Transform& transform = object.GetTransform();
    const engine::Vector3 centre = transform.Position();
    const engine::Vector3 scale = transform.LossyScale();
    // A mirrored object has a negative scale; without the absolute value low and high would swap
    // and both comparisons would go wrong.
    const engine::Vector2 half{std::abs(size.x * scale.x) / 2, std::abs(size.y * scale.y) / 2};
    return {{centre.x - half.x, centre.y - half.y}, {centre.x + half.x, centre.y + half.y}};
}

void ForEachInTree(const engine::SceneObject& object,
                   const std::function<void(const engine::SceneObject&)>& visit) {
    visit(object);
    for (const engine::Transform* child : object.GetTransform().Children()) {
        ForEachInTree(child->Object(), visit);
    }
}

void ChangeEachInTree(engine::SceneObject& object,
                      const std::function<void(engine::SceneObject&)>& visit) {
    visit(object);
    for (engine::Transform* child : object.GetTransform().Children()) {
        ChangeEachInTree(child->Object(), visit);
    }
}

bool ShownInFile(const engine::SceneObject& object, const engine::SceneObject& level) {
    for (const engine::Transform* at = &object.GetTransform(); at != nullptr; at = at->Parent()) {
        // Tested before the active flag, so the level's own flag is never read.
        if (&at->Object() == &level) {
            return true;
        }
        if (!at->Object().ActiveSelf()) {
            return false;
        }
    }
    // Reached when the level is not among the parents; then all the objects up to the root were
    // active.
    return true;
}

}  // namespace app
