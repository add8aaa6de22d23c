#pragma once

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "engine/ui/image.h"

namespace engine {
class ComponentRegistry;
}

namespace bimbop {

void RegisterScenePuzzleAndHelperComponents(engine::ComponentRegistry& components);

/// Solves a colour-mixing level. Sits on a colour blob with a UI image and a 2D trigger
/// collider; when MixColor runs while another collider overlaps the blob, both blobs fade out
/// and the mixed colour `img` fades in at the other's place, and 1.5 s later the level is done.
class ColorMix : public engine::Component {
    ENGINE_COMPONENT("ColorMix")
  public:
    /// The mixed-colour image that fades in.
    engine::Handle<engine::Image> img;
    /// The object whose collider overlaps this blob now (the latest to arrive); empty when the
    /// last overlap ended, whichever collider left. Set only by the trigger contacts.
    engine::Handle<engine::SceneObject> objectCol;

    /// Mixes with `objectCol`, which must carry a UI image; does nothing without one.
    void MixColor();

  protected:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

  private:
    friend void RegisterScenePuzzleAndHelperComponents(engine::ComponentRegistry& components);
    /// Reached by the delayed call that MixColor schedules.
    void LevelEnd();
};

}  // namespace bimbop
