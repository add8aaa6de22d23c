#pragma once

#include "bimbop/engine/core/world.h"
#include "engine/ui/input_field.h"

namespace app::desktop {

/// The text field that has the keyboard: the world's selected object when it is active and
/// its InputField is enabled and interactable; otherwise nullptr.
const engine::InputField* FocusedField(const engine::World& world);

}  // namespace app::desktop
