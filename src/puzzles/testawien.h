#pragma once

#include "bimbop/engine/core/component.h"

namespace bimbop {

/// A diagnostic follower: moves its object to the finger and logs the collider that a ray
/// from there meets.
class testawien : public engine::Component {
    ENGINE_COMPONENT("testawien")
  public:
    /// Puts the object at the pointer's world point (z kept), then casts a ray from there
    /// along the pointer's world point taken as a direction, logging the hit object's name.
    void DragObject();
};

}  // namespace bimbop
