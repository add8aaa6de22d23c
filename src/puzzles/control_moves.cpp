/*
 * Turns a held direction control into movement of a separate piece. Pressing stores the direction
 * word and raises a flag; while the flag is up, each Update passes the word through MouseDownClick
 * to Step. Step advances the piece in short stretches, casting a ray before each, and hands the
 * end point to EndAnim, which plays the feedback and completes the level.
 */
#include "puzzles/control_moves.h"

#include <algorithm>
#include <cmath>

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/physics/collider_2d.h"
#include "bimbop/engine/physics/physics_2d.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/tween/fluent_tweens.h"
#include "puzzles/puzzle_outcome.h"

namespace bimbop {

namespace {

// Both the ray's length and the upper limit of a sub-step, in world units. The two must stay
// linked: a sub-step longer than the ray could carry the piece past something the ray did not see.
constexpr float kLookAhead = 0.15f;
constexpr float kEndPunchSeconds = 0.34f;

}  // namespace

void control_moves::ClickedObject(const std::string& msgFun) {
    // A press while another control is held replaces the word, so the latest direction wins.
    msg = msgFun;
    check = true;
}

void control_moves::UnClickedObject() {
    check = false;
}

void control_moves::MouseDownClick() {
    if (msg == "right") {
        right();
    } else if (msg == "left") {
        left();
    } else if (msg == "up") {
        up();
    } else if (msg == "down") {
        down();
    }
}

void control_moves::Update() {
    if (check) {
        MouseDownClick();
    }
}

void control_moves::right() {
    Step({1, 0});
}

void control_moves::left() {
    Step({-1, 0});
}

void control_moves::up() {
    Step({0, 1});
}

void control_moves::down() {
    engine::Log::Info("down");
    Step({0, -1});
}

void control_moves::Step(engine::Vector2 direction) {
    engine::SceneObject* piece = moving_obj.Get();
    if (piece == nullptr) {
        // Once per component: the step runs every frame the control is held.
        if (!reportedMissingPiece_) {
            reportedMissingPiece_ = true;
            engine::Log::Error("control_moves on '" + Object().Path() +
                               "': field 'moving_obj' names no object; nothing moves");
        }
        return;
    }
    const engine::Physics2D* physics = GetWorld().FindSystem<engine::Physics2D>();
    // Without physics the piece still moves, but nothing stops it. The flag keeps the error from
    // being logged every frame.
    if (physics == nullptr && !reportedMissingPhysics_) {
        reportedMissingPhysics_ = true;
        engine::Log::Error("control_moves on '" + Object().Path() +
                           "': the world has no 2D physics; walls and the end point are not seen");
    }
    const float distance = speed * GetWorld().Time().deltaTime;
    // An infinite or NaN distance has no valid conversion to the integer sub-step count below, so
    // the frame is skipped.
    if (!std::isfinite(distance)) {
        return;
    }
    // No sub-step is longer than the look-ahead, so that a long frame moves the piece as the
    // same time in short frames would: it never steps into a wall or over the end point.
    const auto substeps =
        static_cast<std::size_t>(std::max(1.0f, std::ceil(std::abs(distance) / kLookAhead)));
    // At speed 5 and a 0.1 s frame the distance is 0.5; 0.5 / 0.15 rounds up to 4 sub-steps of
    // 0.125 each. A frame of zero length still gets one sub-step, which casts the ray but moves
    // nothing.
    const float each = distance / static_cast<float>(substeps);
    engine::Transform& transform = piece->GetTransform();
    for (std::size_t i = 0; i < substeps; ++i) {
        // Read anew in each sub-step, since the ray has to start where the previous one left the
        // piece.
        const engine::Vector3 from = transform.Position();
        if (physics != nullptr) {
            if (const auto hit = physics->Raycast(from.XY(), direction, kLookAhead)) {
                engine::SceneObject& met = hit->collider->Object();
                if (met.Name() == "wall") {
                    // Leaves the whole step, not just this sub-step; the distance already covered
                    // in this frame is kept.
                    return;
                }
                // The end point does not block: after EndAnim the loop carries on and the piece
                // keeps moving.
                if (met.Name() == "endpoint") {
                    EndAnim(met.GetTransform());
                }
            }
        }
        transform.SetPosition(from + engine::ToVector3(direction * each));
    }
}

void control_moves::EndAnim(engine::Transform& refTemp) {
    engine::PunchScale(refTemp, {0.4f, 0.4f, 0}, kEndPunchSeconds, 10, 1);
    const int degrees = GetWorld().GetRandom().Range(-10, 10);
    engine::PunchRotation(refTemp, {0, 0, static_cast<float>(degrees)}, kEndPunchSeconds, 10, 1);
    // Switched off so that later rays miss the end point and this runs once.
    engine::SceneObject& endpoint = refTemp.Object();
    if (auto* box = endpoint.GetComponent<engine::BoxCollider2D>()) {
        box->SetEnabled(false);
    } else if (auto* other = endpoint.GetComponent<engine::Collider2D>()) {
        engine::Log::Error("control_moves on '" + Object().Path() + "': end point '" +
                           endpoint.Path() + "' has no box collider; its " +
                           std::string(other->TypeName()) + " is switched off instead");
        other->SetEnabled(false);
    }
    if (engine::Transform* parent = GetTransform().Parent()) {
        ShowTick(*this, *parent, false, false);
    } else {
        engine::Log::Error("control_moves on '" + Object().Path() +
                           "': the object has no parent to show the tick on");
    }
    CompleteLevel(*this);
}

}  // namespace bimbop
