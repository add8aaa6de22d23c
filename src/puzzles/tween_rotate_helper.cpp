/*
 * Start builds one table from the three angles and the shared fields and launches the chosen
 * variant; no tween handle is kept for stopping it later.
 */
#include "puzzles/tween_rotate_helper.h"

#include "bimbop/engine/core/scene_object.h"
#include "engine/tween/table_tweens.h"

namespace bimbop {

void TweenRotateHelper::Start() {
    PlayTween();
}

void TweenRotateHelper::PlayTween() {
    const engine::TweenTable table =
        Table({{"x", EndingRotation.x}, {"y", EndingRotation.y}, {"z", EndingRotation.z}});
    if (toTransform == ToTransform::RotateFrom) {
        engine::RotateFrom(Object(), table);
    } else {
        engine::RotateTo(Object(), table);
    }
}

}  // namespace bimbop
