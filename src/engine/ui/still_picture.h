#pragma once

#include <vector>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/scene_object.h"

namespace engine {

/// A still picture of other objects: each time it is enabled it copies the images and texts
/// that `sources` show at that moment (their active subtrees) as children of its object, laid
/// out as on the canvas around its centre and shrunk by `scale`, so that a panel can show a
/// scene after the scene itself has been hidden. The copies carry no behaviour and take no
/// presses; the copies of the previous enabling are destroyed first. The object must sit under
/// a Canvas.
class StillPicture : public Component {
    ENGINE_COMPONENT("StillPicture")
  public:
    /// The objects to copy, drawn in this order; unset or hidden ones are skipped.
    std::vector<Handle<SceneObject>> sources;
    /// How much smaller than on the canvas the copies are drawn.
    float scale = 0.4f;

    /// Takes the picture again.
    void Capture();

  protected:
    void OnEnable() override { Capture(); }

  private:
    void CopyTree(const SceneObject& source, SceneObject& parent);

    Handle<SceneObject> copies_;
};

}  // namespace engine
