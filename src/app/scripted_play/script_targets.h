#pragma once

#include <string>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/camera.h"
#include "engine/math/vector.h"

namespace app {

/// The object a script's TARGET names: the object at that path from a scene root, else the one
/// live object with that name. Null with `error` set when there is none, or when the name is
/// shared by several objects (the error lists their paths).
engine::SceneObject* FindTarget(const engine::World& world, std::string_view target,
                                std::string& error);

/// Where the object's world position is on the screen, in pixels.
engine::Vector2 ScreenPointOf(const engine::Camera& camera, const engine::SceneObject& object);

/// Empty when a finger on the object's position touches the object itself (or something inside
/// it): it is active and the topmost pointer target of the UI there. Else says why not.
std::string WhyNotTouchable(const engine::World& world, const engine::Camera& camera,
                            const engine::SceneObject& object);

}  // namespace app
