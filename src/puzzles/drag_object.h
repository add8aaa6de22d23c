#pragma once

#include <optional>
#include <vector>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/math/vector.h"
#include "bimbop/engine/physics/raycast_hit_2d.h"
#include "engine/scene/binding.h"

namespace bimbop {

/// A puzzle piece (a UI image) that the player drags onto its target, a scene object with a
/// 2D collider. The scene binds the piece's pointer events: BeganDrag to the press (so the
/// piece also hears the release), ObjectDrag to each drag movement, one drop test to the end
/// of the drag, and WrongEventTrigger to the release. The piece must carry no collider of its
/// own, which its drop test would find.
class DragObject : public engine::Component {
    ENGINE_COMPONENT("DragObject")
  public:
    /// The box, in world units, that the pointer is clamped to while dragging.
    float xmin = -3;
    float xmax = 3;
    float ymin = -1;
    float ymax = 3.6f;
    /// A successful drop leaves the piece where it was released.
    bool notSamePos = false;
    /// A successful drop keeps the piece's own scale.
    bool notSameScale = false;
    /// The tick shows on the piece's parent instead of the piece.
    bool isCenter = false;
    /// Called after a successful drop, before the level completes: what the drop changes in
    /// the picture (a door that opens).
    std::vector<engine::Binding> onDropped;

    /// Brings the piece above its siblings and keeps the grab offset from the pointer.
    void BeganDrag();
    /// Moves the piece with the pointer, clamped to the box, keeping the grab offset.
    void ObjectDrag();
    /// Drop test at the piece's position: over any collider the piece snaps on, the tick
    /// plays, the level completes and the piece stops taking pointer events.
    void RayCastHitCheck();
    /// Drop test along a ray of 0.02 units from the piece's first child, up for a positive
    /// `ypos`, down for a negative one, a point test for 0. On success as RayCastHitCheck, and
    /// the target's image stops taking pointer events too.
    void RayCastHitCheckDir(float ypos);
    /// The cross on the piece, unless the press was a drag (which is then forgotten).
    void WrongEventTrigger();
    /// The cross on the piece in every case; forgets any drag.
    void WrongAlways();

  private:
    std::optional<engine::RaycastHit2D> Cast(engine::Vector2 origin, engine::Vector2 direction,
                                             float distance, const char* operation);
    void Succeed(engine::Collider2D& target);
    void StopTakingPointer(engine::SceneObject& object, const char* operation);
    void ShowWrong();

    bool drag = false;
    engine::Vector2 offset;
};

}  // namespace bimbop
