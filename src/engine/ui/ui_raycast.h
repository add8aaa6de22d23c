#pragma once

#include <vector>

#include "bimbop/engine/input/camera.h"
#include "bimbop/engine/math/vector.h"

namespace engine {

class Canvas;
class SceneObject;
class World;

/// Lays out every active canvas of the world that is not inside another canvas for
/// `camera`, and returns them in hierarchy order.
std::vector<Canvas*> RefreshCanvases(const World& world, const Camera& camera);

/// The object of the topmost image under the world point that is active, enabled and a
/// raycast target, or nullptr. Draw order is hierarchy order: later siblings, and children
/// after their parent, are on top; later canvases are above earlier ones.
SceneObject* RaycastUi(const std::vector<Canvas*>& canvases, Vector2 world);

}  // namespace engine
