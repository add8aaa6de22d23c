#pragma once

#include <cstddef>
#include <vector>

#include "bimbop/engine/math/vector.h"

namespace engine {

class SceneObject;

/// Position, rotation and scale of a scene object relative to its parent, and its place
/// among its siblings. Rotation is Euler angles in degrees; 2D rendering and physics use z.
class Transform {
  public:
    /// The transform of `object`, which owns it; at the origin, unrotated, at unit scale.
    explicit Transform(SceneObject& object) : object_(object) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    /// The scene object this transform places.
    SceneObject& Object() const { return object_; }

    /// Position in the parent's space (the world's for a root).
    Vector3 LocalPosition() const { return localPosition_; }
    /// Sets the position in the parent's space.
    void SetLocalPosition(Vector3 position) { localPosition_ = position; }
    /// Rotation relative to the parent, in degrees.
    Vector3 LocalEulerAngles() const { return localEuler_; }
    /// Sets the rotation relative to the parent, in degrees.
    void SetLocalEulerAngles(Vector3 degrees) { localEuler_ = degrees; }
    /// Scale relative to the parent.
    Vector3 LocalScale() const { return localScale_; }
    /// Sets the scale relative to the parent.
    void SetLocalScale(Vector3 scale) { localScale_ = scale; }

    /// Position in the world, through every parent's position, z rotation and scale.
    Vector3 Position() const;
    /// Sets the local position that puts this transform at the world position `world`.
    void SetPosition(Vector3 world);
    /// Sum of the z rotations of this transform and its parents, in degrees.
    float WorldRotationZ() const;
    /// Sum of the Euler angles of this transform and its parents, in degrees.
    Vector3 EulerAngles() const;
    /// Sets the local angles so that EulerAngles() becomes `world`.
    void SetEulerAngles(Vector3 world);
    /// Product of the local scales up the chain (rotation does not skew it in 2D use).
    Vector3 LossyScale() const;

    /// Maps a point from this transform's local space into the world.
    Vector3 TransformPoint(Vector3 local) const;
    /// Maps a world point into this transform's local space; an axis scaled to 0 maps to 0.
    Vector3 InverseTransformPoint(Vector3 world) const;

    /// The parent transform, or nullptr for a root.
    Transform* Parent() const { return parent_; }
    /// Moves this object under `parent` (nullptr: a root), as its last child. With
    /// `worldPositionStays` the world position is kept, else the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = false);
    /// Number of direct children.
    std::size_t ChildCount() const { return children_.size(); }
    /// The direct child at `index`; throws std::out_of_range when `index` >= ChildCount().
    Transform& GetChild(std::size_t index) const { return *children_.at(index); }
    /// The direct children in sibling order; changes as children are added or moved.
    const std::vector<Transform*>& Children() const { return children_; }
    /// Place among the parent's children (or the world's roots), from 0.
    std::size_t SiblingIndex() const;
    /// Moves this transform to `index` among its siblings; past the end means last.
    void SetSiblingIndex(std::size_t index);
    /// Moves this transform after all its siblings.
    void SetAsLastSibling();
    /// Moves this transform before all its siblings.
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// True when `ancestor` is this transform or one of its parents.
    bool IsChildOf(const Transform& ancestor) const;

  private:
    friend class World;
    std::vector<Transform*>& Siblings() const;

    SceneObject& object_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_ = Vector3::One();
};

}  // namespace engine
