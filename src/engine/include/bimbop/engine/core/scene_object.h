#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/transform.h"

namespace engine {

class World;

/// A named node of the scene: an active flag, a transform and an ordered list of
/// components. Created and destroyed only through its World.
class SceneObject {
  public:
    /// Made by World::CreateObject, which also places and registers it; do not construct directly.
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    /// The object's name, used by paths and find-by-name.
    const std::string& Name() const { return name_; }
    /// Renames the object; names need not be unique.
    void SetName(std::string name) { name_ = std::move(name); }
    /// The names from the root down, joined by '/'.
    std::string Path() const;

    /// The world that owns this object.
    World& GetWorld() const { return world_; }
    /// The object's transform, which also holds its place in the hierarchy.
    Transform& GetTransform() { return transform_; }
    /// The object's transform, read only.
    const Transform& GetTransform() const { return transform_; }
    /// Expires when this object is destroyed; handles to it check this token.
    const LifeToken& Token() const { return token_; }
    /// A handle that reads as empty once this object is destroyed.
    Handle<SceneObject> GetHandle() { return Handle<SceneObject>(this, token_); }

    /// This object's own active flag, whatever its parents'.
    bool ActiveSelf() const { return activeSelf_; }
    /// Active only when this object and every parent are active.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Sends OnEnable / OnDisable to exactly the components whose state changes.
    void SetActive(bool active);
    /// True once Destroy was called, before the end-of-frame sweep removes it.
    bool IsDestroyPending() const { return destroyPending_; }

    /// Adds a component constructed from `args`; it wakes at once when the object is active.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);

    template <typename T>
    /// The first component of type T not awaiting destroy, or nullptr.
    T* GetComponent() const;
    /// Searches this object and then its descendants depth first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    /// Every component of type T not awaiting destroy, here and in descendants depth first;
    /// inactive objects are skipped unless `includeInactive`.
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// Every component in the order added, including those awaiting destroy.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// The first descendant (depth first) with that name, or nullptr.
    SceneObject* FindChild(std::string_view name) const;

  private:
    friend class World;
    friend class Transform;
    /// `lateUpdates` false when the component's type keeps Component's empty LateUpdate.
    Component* Attach(std::unique_ptr<Component> component, bool lateUpdates);

    World& world_;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    LifeToken token_ = MakeLifeToken();
    std::size_t slot_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool keepAcrossLoads_ = false;
};

template <typename T, typename... Args>
T* SceneObject::AddComponent(Args&&... args) {
    // &T::LateUpdate names Component's own hook unless T or a base between overrides it; an
    // override this class may not name (protected in T) fails the test and counts as one.
    constexpr bool keepsEmptyLateUpdate = requires {
        requires std::same_as<decltype(&T::LateUpdate), void (Component::*)()>;
    };
    return static_cast<T*>(
        Attach(std::make_unique<T>(std::forward<Args>(args)...), !keepsEmptyLateUpdate));
}

template <typename T>
T* SceneObject::GetComponent() const {
    for (const auto& component : components_) {
        if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroyPending_) {
            return typed;
        }
    }
    return nullptr;
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (const Transform* child : transform_.Children()) {
        if (T* found = child->Object().GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !activeInHierarchy_) {
        return found;
    }
    for (const auto& component : components_) {
        if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroyPending_) {
            found.push_back(typed);
        }
    }
    for (const Transform* child : transform_.Children()) {
        auto more = child->Object().GetComponentsInChildren<T>(includeInactive);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

}  // namespace engine
