#include "engine/ui/ui_raycast.h"

#include <cmath>
#include <numbers>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace engine {

namespace {

void CollectCanvases(Transform& transform, const Camera& camera, std::vector<Canvas*>& found) {
    SceneObject& object = transform.Object();
    if (!object.ActiveInHierarchy()) {
        return;
    }
    if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->Enabled()) {
        canvas->Refresh(camera);
        found.push_back(canvas);
        return;
    }
    for (Transform* child : transform.Children()) {
        CollectCanvases(*child, camera, found);
    }
}

// A transform with a zero scale on x or y squeezes itself and everything under it to no area:
// mapping a point into it would send the whole screen to its centre.
bool HasArea(const Transform& transform) {
    const Vector3 scale = transform.LocalScale();
    return scale.x != 0 && scale.y != 0 && std::isfinite(scale.x) && std::isfinite(scale.y);
}

// The point in `transform`'s own space, given in its parent's space: one step of
// Transform::InverseTransformPoint, so that the walk down the tree does each level once.
// A negative scale mirrors the point; the caller has checked HasArea.
Vector2 IntoLocal(const Transform& transform, Vector2 inParent) {
    Vector2 p = inParent - transform.LocalPosition().XY();
    if (const float degrees = transform.LocalEulerAngles().z; degrees != 0) {
        const double radians = -degrees * std::numbers::pi / 180.0;
        const auto c = static_cast<float>(std::cos(radians));
        const auto s = static_cast<float>(std::sin(radians));
        p = {p.x * c - p.y * s, p.x * s + p.y * c};
    }
    const Vector3 scale = transform.LocalScale();
    return {p.x / scale.x, p.y / scale.y};
}

// Walks children last to first and each child before its parent: the first hit is on top.
// `local` is the point in this transform's space.
SceneObject* TopmostUnder(Transform& transform, Vector2 local) {
    SceneObject& object = transform.Object();
    if (!object.ActiveInHierarchy() || !HasArea(transform)) {
        return nullptr;
    }
    const std::vector<Transform*>& children = transform.Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (SceneObject* hit = TopmostUnder(**child, IntoLocal(**child, local))) {
            return hit;
        }
    }
    const Image* image = object.GetComponent<Image>();
    if (image != nullptr && image->Enabled() && image->RaycastTarget() &&
        image->ContainsLocalPoint(local)) {
        return &object;
    }
    return nullptr;
}

}  // namespace

std::vector<Canvas*> RefreshCanvases(const World& world, const Camera& camera) {
    std::vector<Canvas*> canvases;
    for (Transform* root : world.Roots()) {
        CollectCanvases(*root, camera, canvases);
    }
    return canvases;
}

SceneObject* RaycastUi(const std::vector<Canvas*>& canvases, Vector2 world) {
    for (auto each = canvases.rbegin(); each != canvases.rend(); ++each) {
        Transform& transform = (*each)->GetTransform();
        bool squeezed = false;
        for (const Transform* above = transform.Parent(); above != nullptr;
             above = above->Parent()) {
            squeezed = squeezed || !HasArea(*above);
        }
        if (squeezed) {
            continue;
        }
        const Vector2 local = transform.InverseTransformPoint(ToVector3(world)).XY();
        if (SceneObject* hit = TopmostUnder(transform, local)) {
            return hit;
        }
    }
    return nullptr;
}

}  // namespace engine
