#include "puzzles/register_puzzles.h"

#include "puzzles/register_answer_and_drag.h"
#include "puzzles/register_scene_and_helpers.h"

namespace bimbop {

void RegisterPuzzleComponents(engine::ComponentRegistry& registry) {
    RegisterAnswerAndDragComponents(registry);
    RegisterScenePuzzleAndHelperComponents(registry);
}

}  // namespace bimbop
