/*
 * Runs both registration groups on the given registry, then resets the static flag of the move
 * tween.
 */
#include "puzzles/register_puzzles.h"

#include "puzzles/register_answer_and_drag.h"
#include "puzzles/register_scene_and_helpers.h"
#include "puzzles/tween_move_helper.h"

namespace bimbop {

void RegisterPuzzleComponents(engine::ComponentRegistry& registry) {
    RegisterAnswerAndDragComponents(registry);
    RegisterScenePuzzleAndHelperComponents(registry);
    // TweenMoveHelper::Update clears this flag, so a relaunch within one process would otherwise
    // skip the one-time tween.
    TweenMoveHelper::playTweenForOnce = true;
}

}  // namespace bimbop
