#pragma once

#include <cstdint>
#include <string_view>

#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/routine.h"
#include "bimbop/engine/core/routine_scheduler.h"

namespace engine {

class Collider2D;
class SceneObject;
class Transform;
class World;

/// Declares a component type's name, used by the operation and scene registries.
#define ENGINE_COMPONENT(TypeNameLiteral)                          \
  public:                                                          \
    static constexpr std::string_view kTypeName = TypeNameLiteral; \
    std::string_view TypeName() const override {                   \
        return kTypeName;                                          \
    }                                                              \
                                                                   \
  private:

/// Behaviour attached to a scene object. The world calls the lifecycle hooks:
/// Awake once when the object first becomes active in the hierarchy; OnEnable / OnDisable
/// whenever "active in the hierarchy and enabled" changes; Start once before the first
/// Update; Update and LateUpdate every frame while active and enabled; OnDestroy once
/// when destroyed after having woken. Pause and quit notifications reach every component
/// of every live object, enabled or not.
class Component {
  public:
    Component() = default;
    /// A component that overrides LateUpdate leaves the world's count of them.
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    /// The component type's registered name; supplied by ENGINE_COMPONENT.
    virtual std::string_view TypeName() const = 0;

    /// The scene object this component is attached to.
    SceneObject& Object() const { return *object_; }
    /// The transform of the object this component is attached to.
    Transform& GetTransform() const { return *transform_; }
    /// The world that owns this component's object.
    World& GetWorld() const { return *world_; }
    /// Expires when this component is destroyed; handles to it check this token.
    const LifeToken& Token() const { return token_; }

    /// Whether this component itself is enabled, whatever its object's activity.
    bool Enabled() const { return enabled_; }
    /// Switches Update and LateUpdate (with OnEnable / OnDisable); routines, delayed calls
    /// and notifications go on regardless.
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy: the state in which Update runs.
    bool IsActiveAndEnabled() const;

    /// Runs the routine up to its first wait at once; it then resumes every frame until it
    /// ends or this component's object is deactivated or destroyed. Returns 0 when the
    /// routine ended at once or the object is inactive (an error is logged).
    RoutineId StartRoutine(Routine routine);
    /// Ends the routine with that id; an unknown or finished id is ignored.
    void StopRoutine(RoutineId id);
    /// Ends every routine this component started.
    void StopAllRoutines();

    /// Calls this component's operation `name` after `delay` seconds of game time. The call
    /// is dropped if the component is destroyed or its object deactivated first (disabling the
    /// component does not cancel it). An unknown operation is logged as an error naming the
    /// type and operation; returns false.
    bool Invoke(std::string_view name, double delay);
    /// Drops every pending delayed call of operation `name` on this component.
    void CancelInvoke(std::string_view name);
    /// Whether a delayed call of operation `name` on this component is pending.
    bool IsInvoking(std::string_view name) const;

  protected:
    /// Once, when the object first becomes active in the hierarchy.
    virtual void Awake() {}
    /// Each time the component becomes active in the hierarchy and enabled.
    virtual void OnEnable() {}
    /// Once, before the component's first Update.
    virtual void Start() {}
    /// Every frame while active and enabled, after physics.
    virtual void Update() {}
    /// Every frame while active and enabled, after routines, delayed calls and tweens.
    virtual void LateUpdate() {}
    /// Each time the component stops being active in the hierarchy and enabled.
    virtual void OnDisable() {}
    /// Once, when a woken component is destroyed.
    virtual void OnDestroy() {}
    /// When a collider starts overlapping a trigger on this object; delivered by physics.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    /// When a collider stops overlapping a trigger on this object; delivered by physics.
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    /// When the application pauses (true) or resumes (false), enabled or not.
    virtual void OnApplicationPause(bool /*paused*/) {}
    /// Once when the application quits, enabled or not.
    virtual void OnApplicationQuit() {}

  private:
    friend class World;
    friend class SceneObject;
    friend class RoutineScheduler;
    friend class ComponentEvents;

    SceneObject* object_ = nullptr;
    // The object's transform and world, kept here so that the accessors every Update calls
    // are one load.
    Transform* transform_ = nullptr;
    World* world_ = nullptr;
    LifeToken token_ = MakeLifeToken();
    std::int64_t createdFrame_ = 0;
    int runningRoutines_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableDelivered_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyPending_ = false;
    // False only when the type is known to keep Component's empty LateUpdate.
    bool lateUpdates_ = true;
};

/// A handle to a component or object of a known type.
template <typename T>
Handle<T> MakeHandle(T* target) {
    return target == nullptr ? Handle<T>() : Handle<T>(target, target->Token());
}

/// Lets engine systems (physics, UI) deliver events to components.
class ComponentEvents {
  public:
    /// Delivers OnTriggerEnter2D to `c`.
    static void TriggerEnter(Component& c, Collider2D& other) { c.OnTriggerEnter2D(other); }
    /// Delivers OnTriggerExit2D to `c`.
    static void TriggerExit(Component& c, Collider2D& other) { c.OnTriggerExit2D(other); }
};

}  // namespace engine
