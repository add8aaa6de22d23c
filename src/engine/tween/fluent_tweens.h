#pragma once

#include "bimbop/engine/math/vector.h"
#include "bimbop/engine/tween/tween.h"

namespace engine {

class Image;
class Transform;

// The fluent tween library. Each call starts a tween at once (it first advances in the next
// tweens phase of the frame loop) and returns a handle for configuring it. A tween of the
// same kind already running on the same target is replaced: it stops where it is, without
// its on-complete callback. These tweens keep running while their object is inactive; one
// whose target is destroyed ends without touching it. Every call needs a Tweens system in
// the target's world (without one it logs an error and returns an empty handle).

/// Shakes the local scale about its rest value: it swings out towards rest + `punch` and
/// back, `vibrato` oscillations per second, dying away; `elasticity` (0..1) scales the
/// swings past the rest value to the other side. Ends exactly at the rest value. Linear
/// ease unless set. A replaced punch puts its target back at its rest value first, so
/// overlapping punches still come to rest where the first one started.
Tween PunchScale(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                 float elasticity = 1);
/// As PunchScale, on the local Euler angles (degrees).
Tween PunchRotation(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                    float elasticity = 1);
/// Moves the world x position from its value when the tween begins to `x`; with
/// `snapping` every written x is rounded to a whole number. Out-quad ease unless set.
Tween MoveXTo(Transform& target, float x, float duration, bool snapping = false);
/// Fades the image's colour alpha from its value when the tween begins to `alpha`,
/// leaving red, green and blue alone. Out-quad ease unless set.
Tween FadeAlphaTo(Image& target, float alpha, float duration);
/// Tweens the image's fill amount from its value when the tween begins to `amount`
/// (the image clamps it to 0..1). Out-quad ease unless set.
Tween FillAmountTo(Image& target, float amount, float duration);

}  // namespace engine
