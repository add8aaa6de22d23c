#pragma once

#include "bimbop/engine/core/component.h"

namespace engine {

/// Lets scene bindings show or hide the object it sits on (a panel, a page), which controls
/// cannot do by themselves. It works on a hidden object too, so "Show" can bring one back.
class ActiveSwitch : public Component {
    ENGINE_COMPONENT("ActiveSwitch")
  public:
    /// Activates the object.
    void Show();
    /// Deactivates the object.
    void Hide();
    /// Activates the object when `active`, else deactivates it.
    void SetShown(bool active);
};

}  // namespace engine
