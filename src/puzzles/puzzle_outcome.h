#pragma once

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/transform.h"

namespace bimbop {

// The calls every puzzle makes when it judges an answer. Each names the calling component's
// object in an error when the scene lacks what the call needs, and then skips only that step.

/// AnimAnswer::instance->TickAnim; without a feedback component, an error and no tick.
void ShowTick(const engine::Component& caller, engine::Transform& pos, bool isRoate, bool isScale);
/// AnimAnswer::instance->WrongAnim; without a feedback component, an error and no cross.
void ShowCross(const engine::Component& caller, engine::Transform& pos, bool isRoate, bool isScale);
/// GameManager::instance->LevelCompleted() when the caller lies in the level being played;
/// from elsewhere (a level that has ended) an info line and no completion; without a level
/// manager, an error and no completion.
void CompleteLevel(const engine::Component& caller);

/// The control the UI event system reports as selected (the one just pressed); with none, an
/// error and the caller's own transform, so the feedback still shows.
engine::Transform& PressedControl(const engine::Component& caller);

}  // namespace bimbop
