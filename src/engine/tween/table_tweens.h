#pragma once

#include "bimbop/engine/tween/tween.h"
#include "engine/tween/tween_table.h"

namespace engine {

class SceneObject;

// The table-driven tween library. Each call reads its key/value table (see TweenTable;
// keys left out take the defaults: time 1 s, delay 0, ease out-expo, no loop, world
// coordinates) and animates only the axes the table names, leaving the others alone. A
// to-variant animates from the value at the moment the delay ends to the table's value; a
// from-variant sets the table's value at once and animates back to the value the object
// had when called. Loops: "loop" replays every leg from the start value, "pingPong" plays
// legs alternately forwards and backwards; both repeat forever. A tween of the same kind
// (scale, move or rotate; to and from alike) on the same object replaces the running one,
// which stops where it is. These tweens belong to their object: their clock stops while
// it is inactive in the hierarchy, and they end quietly when it is destroyed. A bad table
// is logged (operation, object path, key) and starts nothing: the handle is empty. Every
// call needs a Tweens system in the object's world.

/// Local scale to the table's x / y / z.
Tween ScaleTo(SceneObject& target, const TweenTable& table);
/// Local scale from the table's x / y / z back to the current scale.
Tween ScaleFrom(SceneObject& target, const TweenTable& table);
/// Position (world, or local to the parent with "islocal") to the table's x / y / z.
Tween MoveTo(SceneObject& target, const TweenTable& table);
/// Position from the table's x / y / z back to the current position.
Tween MoveFrom(SceneObject& target, const TweenTable& table);
/// Euler angles in degrees (world, or local with "islocal") to the table's x / y / z,
/// interpolated as plain numbers (no wrapping to the shorter way round).
Tween RotateTo(SceneObject& target, const TweenTable& table);
/// Euler angles from the table's x / y / z back to the current angles.
Tween RotateFrom(SceneObject& target, const TweenTable& table);

}  // namespace engine
