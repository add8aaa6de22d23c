#pragma once

#include <functional>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/math/vector.h"

namespace app {

/// An axis-aligned box in world units.
struct Box {
    engine::Vector2 low;
    engine::Vector2 high;

    /// Whether `other` lies inside, give or take a rounding error.
    bool Contains(const Box& other) const;
    bool Overlaps(const Box& other) const;
    engine::Vector2 Size() const { return {high.x - low.x, high.y - low.y}; }
};

/// The box of `size` reference pixels centred on the object, as its transforms place it
/// (rotation left out).
Box WorldBox(const engine::SceneObject& object, engine::Vector2 size);

/// Visits the object and everything below it, in drawing order, inactive objects too.
void ForEachInTree(const engine::SceneObject& object,
                   const std::function<void(const engine::SceneObject&)>& visit);
/// ForEachInTree for changing what it visits.
void ChangeEachInTree(engine::SceneObject& object,
                      const std::function<void(engine::SceneObject&)>& visit);

/// Whether the object is shown as the level file leaves it: it and every parent up to the
/// level are active (the level itself may be hidden).
bool ShownInFile(const engine::SceneObject& object, const engine::SceneObject& level);

}  // namespace app
