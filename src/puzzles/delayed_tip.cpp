/*
 * Turns the delay into a deadline on the world's clock when enabled, then polls that deadline and
 * the hint's visibility each frame until one of them reveals the tip. Without a hint, only the
 * deadline counts.
 */
#include "puzzles/delayed_tip.h"

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"

namespace bimbop {

void DelayedTip::OnEnable() {
    shownAt_ = GetWorld().Time().time + delay;
    revealed_ = false;
    if (engine::SceneObject* shown = tip.Get()) {
        shown->SetActive(false);
    }
}

void DelayedTip::Update() {
    engine::SceneObject* shown = tip.Get();
    if (revealed_ || shown == nullptr) {
        return;
    }
    const engine::SceneObject* clue = hint.Get();
    if (GetWorld().Time().time >= shownAt_ || (clue != nullptr && clue->ActiveInHierarchy())) {
        revealed_ = true;
        shown->SetActive(true);
    }
}

}  // namespace bimbop
