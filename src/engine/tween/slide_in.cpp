/*
 * Stores the object's local place and size in Awake, then replays the entrance from those stored
 * values, so Play relies on Awake having run. The motion itself is handed to MoveFrom and
 * ScaleFrom, which put the object at its start at once.
 */
#include "engine/tween/slide_in.h"

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/transform.h"
#include "engine/tween/table_tweens.h"

namespace engine {

void SlideIn::Awake() {
    restPosition_ = GetTransform().LocalPosition();
    restScale_ = GetTransform().LocalScale();
}

void SlideIn::OnEnable() {
    if (playOnEnable) {
        Play();
    }
}

void SlideIn::Play() {
    // From the scene's place and size, so that a move cut short does not shift the object
    // for good.
    GetTransform().SetLocalPosition(restPosition_);
    GetTransform().SetLocalScale(restScale_);
    Carry(Object());
}

void SlideIn::Carry(SceneObject& follower) const {
    const Transform& transform = follower.GetTransform();
    // Taken before MoveFrom shifts the follower: at y 100 with an offset of -400 it starts at -300
    // and returns to 100.
    const Vector3 position = transform.LocalPosition();
    MoveFrom(follower, {{"x", position.x + offset.x},
                        {"y", position.y + offset.y},
                        {"time", seconds},
                        {"easetype", Ease::OutCubic},
                        {"islocal", true}});
    if (fromScale != 1) {
        const Vector3 scale = transform.LocalScale();
        ScaleFrom(follower, {{"x", scale.x * fromScale},
                             {"y", scale.y * fromScale},
                             {"time", seconds},
                             {"easetype", Ease::OutCubic}});
    }
}

}  // namespace engine
