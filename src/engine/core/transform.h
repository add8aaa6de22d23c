#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

class SceneObject;

/// Position, rotation and scale of a scene object relative to its parent, and its place
/// among its siblings. Rotation is Euler angles in degrees; 2D rendering and physics use z.
class Transform {
  public:
    explicit Transform(SceneObject& object) : object_(object) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return object_; }

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position) { localPosition_ = position; }
    Vector3 LocalEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 degrees) { localEuler_ = degrees; }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) { localScale_ = scale; }

    /// Position in the world, through every parent's position, z rotation and scale.
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    /// Sum of the z rotations of this transform and its parents, in degrees.
    float WorldRotationZ() const;
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 world);
    /// Product of the local scales up the chain (rotation does not skew it in 2D use).
    Vector3 LossyScale() const;

    /// Maps a point from this transform's local space into the world.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* Parent() const { return parent_; }
    /// Moves this object under `parent` (nullptr: a root), as its last child. With
    /// `worldPositionStays` the world position is kept, else the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = false);
    std::size_t ChildCount() const { return children_.size(); }
    Transform& GetChild(std::size_t index) const { return *children_.at(index); }
    const std::vector<Transform*>& Children() const { return children_; }
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling();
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
