/*
 * Turns its own object on or off, with Show and Hide both going through SetShown.
 */
#include "engine/ui/active_switch.h"

#include "bimbop/engine/core/scene_object.h"

namespace engine {

void ActiveSwitch::Show() {
    SetShown(true);
}

void ActiveSwitch::Hide() {
    SetShown(false);
}

void ActiveSwitch::SetShown(bool active) {
    Object().SetActive(active);
}

}  // namespace engine
