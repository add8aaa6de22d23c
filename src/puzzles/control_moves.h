#pragma once

#include <string>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/math/vector.h"

namespace bimbop {

/// The steering puzzle: while a direction control is held the piece slides that way at
/// `speed`, stopped by objects named "wall"; reaching the one named "endpoint" animates it
/// once, shows the tick on this object's parent and completes the level. The scene binds
/// each control's press to ClickedObject with its direction word and its release to
/// UnClickedObject. `moving_obj` must carry no collider on a raycast layer.
class control_moves : public engine::Component {
    ENGINE_COMPONENT("control_moves")
  public:
    /// The piece that moves.
    engine::Handle<engine::SceneObject> moving_obj;
    /// World units per second.
    float speed = 5;

    /// Starts (or turns) the movement: `msgFun` is "right", "left", "up" or "down".
    void ClickedObject(const std::string& msgFun);
    /// Stops the movement.
    void UnClickedObject();
    /// One movement step in the held direction; an unknown word does nothing.
    void MouseDownClick();

  protected:
    void Update() override;

  private:
    void right();
    void left();
    void up();
    void down();
    void Step(engine::Vector2 direction);
    void EndAnim(engine::Transform& refTemp);

    bool check = false;
    std::string msg;
    bool reportedMissingPiece_ = false;
    bool reportedMissingPhysics_ = false;
};

}  // namespace bimbop
