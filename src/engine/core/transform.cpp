/*
 * Converts between local and world space by walking the parent chain, and keeps the sibling lists
 * that give the hierarchy its order. Points go through scale, z rotation and offset at each level,
 * while Euler angles are simply added and scales multiplied up the chain. World values are
 * computed on each call, so a change to a parent needs no update of its children.
 */
#include "bimbop/engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"

namespace engine {

namespace {

Vector3 RotateZ(Vector3 v, float degrees) {
    if (degrees == 0) {
        return v;
    }
    const double radians = degrees * std::numbers::pi / 180.0;
    const auto c = static_cast<float>(std::cos(radians));
    const auto s = static_cast<float>(std::sin(radians));
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// An axis scaled to zero has lost its coordinate, so the inverse gives 0 there instead of infinity
// or NaN.
float SafeDivide(float value, float by) {
    return by == 0 ? 0 : value / by;
}

}  // namespace

// With position (10, 0), rotation 90 and scale 2, the local point (1, 0) is scaled to (2, 0),
// turned to (0, 2) and moved to (10, 2).
Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector3 inParent = RotateZ(local.Scaled(localScale_), localEuler_.z) + localPosition_;
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the root down, taking off offset, rotation and scale in that order.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vector3 unrotated = RotateZ(inParent - localPosition_, -localEuler_.z);
    return {SafeDivide(unrotated.x, localScale_.x), SafeDivide(unrotated.y, localScale_.y),
            SafeDivide(unrotated.z, localScale_.z)};
}

Vector3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float Transform::WorldRotationZ() const {
    return localEuler_.z + (parent_ ? parent_->WorldRotationZ() : 0.0f);
}

Vector3 Transform::EulerAngles() const {
    return parent_ ? localEuler_ + parent_->EulerAngles() : localEuler_;
}

void Transform::SetEulerAngles(Vector3 world) {
    localEuler_ = parent_ ? world - parent_->EulerAngles() : world;
}

Vector3 Transform::LossyScale() const {
    return parent_ ? localScale_.Scaled(parent_->LossyScale()) : localScale_;
}

std::vector<Transform*>& Transform::Siblings() const {
    return parent_ ? parent_->children_ : object_.GetWorld().roots_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent != nullptr && parent->IsChildOf(*this)) {
        Log::Error("cannot move '" + object_.Path() + "' under '" + parent->Object().Path() +
                   "': it is its own ancestor");
        return;
    }
    const Vector3 position = Position();
    const Vector3 euler = EulerAngles();
    const Vector3 scale = LossyScale();
    // Siblings depends on parent_, so the old list is left before the pointer changes and the new
    // one joined after.
    std::erase(Siblings(), this);
    parent_ = parent;
    Siblings().push_back(this);
    if (worldPositionStays) {
        SetPosition(position);
        SetEulerAngles(euler);
        // A world scale of 2 under a parent of scale 4 becomes a local 0.5.
        const Vector3 parentScale = parent_ ? parent_->LossyScale() : Vector3::One();
        localScale_ = {SafeDivide(scale.x, parentScale.x), SafeDivide(scale.y, parentScale.y),
                       SafeDivide(scale.z, parentScale.z)};
    }
    object_.GetWorld().RefreshActive(object_);
}

std::size_t Transform::SiblingIndex() const {
    const auto& siblings = Siblings();
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) -
                                    siblings.begin());
}

// The index counts places after removal: moving A to 1 in A, B, C gives B, A, C. Larger values are
// clamped to the end.
void Transform::SetSiblingIndex(std::size_t index) {
    auto& siblings = Siblings();
    std::erase(siblings, this);
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(Siblings().size());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
