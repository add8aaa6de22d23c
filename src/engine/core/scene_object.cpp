/*
 * Keeps an object's own active flag, name and components, and leaves activation and lifecycle
 * calls to the world. Path and FindChild walk the transform tree, which holds the hierarchy.
 */
#include "bimbop/engine/core/scene_object.h"

#include "bimbop/engine/core/world.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

std::string SceneObject::Path() const {
    std::string path = name_;
    for (const Transform* t = transform_.Parent(); t != nullptr; t = t->Parent()) {
        path = t->Object().Name() + "/" + path;
    }
    return path;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    world_.RefreshActive(*this);
}

Component* SceneObject::Attach(std::unique_ptr<Component> component, bool lateUpdates) {
    Component* added = component.get();
    added->object_ = this;
    added->transform_ = &transform_;
    added->world_ = &world_;
    added->lateUpdates_ = lateUpdates;
    components_.push_back(std::move(component));
    // This may run Awake and OnEnable before it returns, so the back pointers are set and the list
    // owns the component first.
    world_.OnComponentAdded(*added);
    return added;
}

// Depth first: a child's whole subtree is searched before its next sibling.
SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const Transform* child : transform_.Children()) {
        if (child->Object().Name() == name) {
            return &child->Object();
        }
        if (SceneObject* found = child->Object().FindChild(name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace engine
