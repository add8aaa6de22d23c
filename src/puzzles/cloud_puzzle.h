#pragma once

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/routine.h"
#include "engine/ui/image.h"

namespace bimbop {

/// Solves a cloud level: once both clouds have been moved aside, the three pieces of ice melt
/// and the level is done.
class CloudPuzzle : public engine::Component {
    ENGINE_COMPONENT("CloudPuzzle")
  public:
    /// The ice pieces, shown with a fill amount.
    engine::Handle<engine::Image> ice1;
    engine::Handle<engine::Image> ice2;
    engine::Handle<engine::Image> ice3;
    /// The clouds, moved by their transforms.
    engine::Handle<engine::SceneObject> cloud1;
    engine::Handle<engine::SceneObject> cloud2;
    /// Cloud 1 has been moved away.
    bool check1 = false;
    /// Cloud 2 has been moved away.
    bool check2 = false;

    /// Moves cloud 1 to world x = -3; melts the ice when cloud 2 has moved already.
    void MoveCloud1();
    /// Moves cloud 2 to world x = 4; melts the ice when cloud 1 has moved already.
    void MoveCloud2();

  private:
    void MoveCloud(const engine::Handle<engine::SceneObject>& cloud, const char* field, float x);
    engine::Routine CloudWorking();
    /// Starts the ice's fill and fade tweens.
    void Melt();
};

}  // namespace bimbop
