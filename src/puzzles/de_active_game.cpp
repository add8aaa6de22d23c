/*
 * Enabling schedules a call by name that deactivates the component's own object.
 */
#include "puzzles/de_active_game.h"

#include "bimbop/engine/core/scene_object.h"

namespace bimbop {

void DeActiveGame::OnEnable() {
    Invoke("DeActive", _delay);
}

void DeActiveGame::DeActive() {
    Object().SetActive(false);
}

}  // namespace bimbop
