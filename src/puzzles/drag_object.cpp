/*
 * Moves a piece with the pointer and, when it is dropped, casts a ray to find out whether it
 * landed on a target. BeganDrag has to run before ObjectDrag, because it records the offset that
 * ObjectDrag adds back. A hit goes to Succeed, which places the piece, shows the tick, runs the
 * bound calls and completes the level; afterwards the piece's image stops taking the pointer. A
 * drop that misses changes nothing here, and the cross comes only from the two Wrong methods.
 */
#include "puzzles/drag_object.h"

#include <algorithm>
#include <string>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/physics/collider_2d.h"
#include "bimbop/engine/physics/physics_2d.h"
#include "engine/audio/audio_system.h"
#include "engine/ui/image.h"
#include "game/hint_reference_object.h"
#include "puzzles/puzzle_outcome.h"
#include "puzzles/utility.h"

namespace bimbop {

namespace {

constexpr float kHotSpotReach = 0.02f;

/// The level's hint clue draws over the whole level, a lifted piece too: when the piece sits
/// beside the clue, the clue goes back to the end.
void KeepClueOnTop(const engine::Transform& piece) {
    // Climbs from the piece's parent towards the root. Ancestors without a clue are passed over,
    // and the nearest one that has a clue ends the search, even when that clue is not the piece's
    // sibling and so stays where it is.
    for (const engine::Transform* at = piece.Parent(); at != nullptr; at = at->Parent()) {
        const auto* reference = at->Object().GetComponent<HintReferNceObject>();
        engine::SceneObject* clue = reference ? reference->hintObject.Get() : nullptr;
        if (clue == nullptr) {
            continue;
        }
        if (clue->GetTransform().Parent() == piece.Parent()) {
            clue->GetTransform().SetAsLastSibling();
        }
        return;
    }
}

}  // namespace

void DragObject::BeganDrag() {
    engine::PlayCue(GetWorld(), "pickup");
    engine::Transform& piece = GetTransform();
    piece.SetAsLastSibling();
    // Must follow the line above: the last one to be made last sibling ends up on top.
    KeepClueOnTop(piece);
    const engine::Vector2 pointer = Utility::getPositionVector2(GetWorld());
    // Keeps the piece from jumping to the pointer when grabbed: with the piece at x = 3 and the
    // pointer at 2.5, the offset is 0.5 and the piece stays at 3.
    offset = piece.Position().XY() - pointer;
}

void DragObject::ObjectDrag() {
    drag = true;
    const engine::Vector2 pointer = Utility::getPositionVector2(GetWorld());
    engine::Transform& piece = GetTransform();
    // The limits hold for the pointer, not the piece: with xmax = 4 and an offset of 0.5 the piece
    // can reach 4.5. std::clamp requires xmin <= xmax, and the same for y.
    const float x = std::clamp(pointer.x, xmin, xmax) + offset.x;
    const float y = std::clamp(pointer.y, ymin, ymax) + offset.y;
    piece.SetPosition({x, y, piece.Position().z});
}

void DragObject::RayCastHitCheck() {
    engine::PlayCue(GetWorld(), "drop");
    const auto hit = Cast(GetTransform().Position().XY(), {0, 0},
                          engine::Physics2D::kUnlimitedDistance, "RayCastHitCheck");
    if (!hit) {
        return;
    }
    Succeed(*hit->collider);
    // A solved piece is locked, so a second drop cannot complete the level again.
    StopTakingPointer(Object(), "RayCastHitCheck");
}

void DragObject::RayCastHitCheckDir(float ypos) {
    engine::PlayCue(GetWorld(), "drop");
    engine::Transform& piece = GetTransform();
    if (piece.ChildCount() == 0) {
        engine::Log::Error("DragObject.RayCastHitCheckDir on '" + Object().Path() +
                           "': the piece has no child to cast from; the drop is not tested");
        return;
    }
    // The first child marks the spot to test, so the order of the piece's children matters. A
    // positive `ypos` casts upwards, a negative one downwards.
    const engine::Vector2 origin = piece.GetChild(0).Position().XY();
    const auto hit = Cast(origin, {0, ypos}, kHotSpotReach, "RayCastHitCheckDir");
    if (!hit) {
        return;
    }
    // Held by handle: the success calls run scene code that might destroy the target.
    const engine::Handle<engine::SceneObject> target = hit->collider->Object().GetHandle();
    Succeed(*hit->collider);
    StopTakingPointer(Object(), "RayCastHitCheckDir");
    if (target) {
        StopTakingPointer(*target, "RayCastHitCheckDir");
    }
}

void DragObject::WrongEventTrigger() {
    // A call after a drag only uses up the flag; the cross shows when no ObjectDrag has run since
    // the flag was last cleared.
    if (drag) {
        drag = false;
        return;
    }
    ShowWrong();
}

void DragObject::WrongAlways() {
    // Cleared here too, so that this drag does not swallow the next WrongEventTrigger.
    drag = false;
    ShowWrong();
}

std::optional<engine::RaycastHit2D> DragObject::Cast(engine::Vector2 origin,
                                                     engine::Vector2 direction, float distance,
                                                     const char* operation) {
    // Callers get the same empty result for missing physics as for a miss; only the log tells them
    // apart.
    const engine::Physics2D* physics = GetWorld().FindSystem<engine::Physics2D>();
    if (physics == nullptr) {
        engine::Log::Error("DragObject." + std::string(operation) + " on '" + Object().Path() +
                           "': the world has no 2D physics; the drop is not tested");
        return std::nullopt;
    }
    return physics->Raycast(origin, direction, distance);
}

void DragObject::Succeed(engine::Collider2D& target) {
    engine::SceneObject& place = target.Object();
    engine::Log::Info(place.Name());
    engine::Transform& piece = GetTransform();
    // The piece is placed before the tick is shown, so a tick anchored to the piece starts from
    // the target's position.
    if (!notSamePos) {
        piece.SetPosition(place.GetTransform().Position());
    }
    if (!notSameScale) {
        piece.SetLocalScale(place.GetTransform().LocalScale());
    }
    engine::Transform* anchor = isCenter ? piece.Parent() : &piece;
    if (anchor == nullptr) {
        engine::Log::Error("DragObject on '" + Object().Path() +
                           "': isCenter is set but the piece has no parent; the tick is not shown");
    } else {
        ShowTick(*this, *anchor, false, false);
    }
    // Works on a copy, so that a bound call that changes `onDropped` does not disturb the list
    // being run.
    const std::vector<engine::Binding> changes = onDropped;
    engine::InvokeAll(changes);
    CompleteLevel(*this);
}

void DragObject::StopTakingPointer(engine::SceneObject& object, const char* operation) {
    // Only the image's raycast flag is cleared; the object stays active and visible.
    if (engine::Image* image = object.GetComponent<engine::Image>()) {
        image->SetRaycastTarget(false);
        return;
    }
    engine::Log::Error("DragObject." + std::string(operation) + " on '" + Object().Path() + "': '" +
                       object.Path() + "' has no image to stop taking pointer events");
}

void DragObject::ShowWrong() {
    ShowCross(*this, GetTransform(), true, true);
}

}  // namespace bimbop
