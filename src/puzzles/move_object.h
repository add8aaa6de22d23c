#pragma once

#include "bimbop/engine/core/component.h"

namespace bimbop {

/// A component a scene may bind a control to; it moves nothing.
class MoveObject : public engine::Component {
    ENGINE_COMPONENT("MoveObject")
  public:
    /// Has no effect.
    void MoveLeft() {}
};

}  // namespace bimbop
