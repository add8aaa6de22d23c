/*
 * Moves the object to the pointer, then casts a 2D ray from its new position and logs the name of
 * what it hits. The move comes before the physics check, so the object follows even in a world
 * without 2D physics.
 */
#include "puzzles/testawien.h"

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/physics/collider_2d.h"
#include "bimbop/engine/physics/physics_2d.h"
#include "puzzles/utility.h"

namespace bimbop {

void testawien::DragObject() {
    const engine::Vector2 pointer = Utility::getPositionVector2(GetWorld());
    engine::Transform& follower = GetTransform();
    follower.SetPosition({pointer.x, pointer.y, follower.Position().z});
    const engine::Physics2D* physics = GetWorld().FindSystem<engine::Physics2D>();
    if (physics == nullptr) {
        engine::Log::Error("testawien.DragObject on '" + Object().Path() +
                           "': the world has no 2D physics; nothing is cast");
        return;
    }
    // With the pointer at (2, 1) the ray starts at (2, 1) and runs along (2, 1).
    if (const auto hit = physics->Raycast(follower.Position().XY(), pointer)) {
        engine::Log::Info(hit->collider->Object().Name());
    }
}

}  // namespace bimbop
