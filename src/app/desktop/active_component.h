#pragma once

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"

namespace app::desktop {

/// The first enabled T on an object active in the hierarchy, in the world's object order, or
/// nullptr: the puzzle or panel a key of the computer acts on.
template <typename T>
T* FindActiveComponent(engine::World& world) {
    T* found = nullptr;
    world.ForEachObject([&found](engine::SceneObject& object) {
        if (found != nullptr || !object.ActiveInHierarchy()) {
            return;
        }
        if (auto* component = object.GetComponent<T>(); component && component->Enabled()) {
            found = component;
        }
    });
    return found;
}

}  // namespace app::desktop
