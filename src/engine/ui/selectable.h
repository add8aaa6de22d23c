#pragma once

#include "bimbop/engine/core/component.h"

namespace engine {

/// A control the UI event system can select: pressing it makes it the selected object,
/// unless it is not interactable.
class Selectable : public Component {
  public:
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }

  private:
    bool interactable_ = true;
};

}  // namespace engine
