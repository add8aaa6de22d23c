#pragma once

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/scene_object.h"

namespace bimbop {

/// Names a level's own hint: one on each level object of GameManager::levels.
class HintReferNceObject : public engine::Component {
    ENGINE_COMPONENT("HintReferNceObject")
  public:
    /// This level's hint, shown with the shared hint panel.
    engine::Handle<engine::SceneObject> hintObject;
};

}  // namespace bimbop
