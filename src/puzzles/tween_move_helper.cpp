/*
 * Turns the scene fields into tween tables and starts them through StartVariant, which picks the
 * direction. Start plays the looping form unless `playOnce` is set; Update, regardless of
 * `playOnce`, starts the play-once routine if the static flag is still set.
 */
#include "puzzles/tween_move_helper.h"

#include "bimbop/engine/core/scene_object.h"
#include "engine/tween/table_tweens.h"

namespace bimbop {

bool TweenMoveHelper::playTweenForOnce = true;

void TweenMoveHelper::PlayTween() {
    StartVariant(Table({{"x", EndPoint.x}, {"y", EndPoint.y}, {"islocal", islocal}}));
}

engine::Routine TweenMoveHelper::PlayTweenForOnce() {
    StartVariant(TableWithoutLoop({{"x", EndPoint.x}, {"y", EndPoint.y}, {"islocal", islocal}}));
    co_await engine::Wait{time};
    // The second table carries the world position even when "islocal" is set.
    const engine::Vector3 reached = GetTransform().Position();
    StartVariant(TableWithoutLoop({{"x", reached.x}, {"y", reached.y}, {"islocal", islocal}}));
}

void TweenMoveHelper::Start() {
    if (!playOnce) {
        PlayTween();
    }
}

void TweenMoveHelper::Update() {
    // The flag is shared by all move helpers, so clearing it here keeps the others from starting
    // the routine too.
    if (playTweenForOnce) {
        StartRoutine(PlayTweenForOnce());
        playTweenForOnce = false;
    }
}

engine::Tween TweenMoveHelper::StartVariant(const engine::TweenTable& table) {
    return toTransform == ToTransform::MoveFrom ? engine::MoveFrom(Object(), table)
                                                : engine::MoveTo(Object(), table);
}

}  // namespace bimbop
