#pragma once

#include <string>
#include <string_view>

#include "bimbop/engine/core/result.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/input/camera.h"
#include "bimbop/engine/math/vector.h"

namespace app {

/// The object a script's TARGET names: the object at that path from a scene root, else the one
/// live object with that name. Fails when there is none, or when the name is shared by several
/// objects (the failure lists their paths).
engine::Result<engine::SceneObject*> FindTarget(const engine::World& world,
                                                std::string_view target);

/// Where the object's world position is on the screen, in pixels.
engine::Vector2 ScreenPointOf(const engine::Camera& camera, const engine::SceneObject& object);

/// Success when a finger on the object's position touches the object itself (or something
/// inside it): it is active and the topmost pointer target of the UI there. Else says why not.
engine::Status CheckTouchable(const engine::World& world, const engine::Camera& camera,
                              const engine::SceneObject& object);

}  // namespace app
