#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bimbop/engine/core/application_listener.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/random.h"
#include "bimbop/engine/core/routine_scheduler.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/engine/time/time.h"

namespace engine {

class StoredSettings;

/// The steps of a frame that engine systems (input, physics, tweens, rendering) plug into.
enum class FramePhase { Input, Physics, Tweens, Render };

/// An engine system driven by the frame loop at its phases.
class FrameSystem {
  public:
    virtual ~FrameSystem() = default;
    /// Runs this system's work for `phase`; called once per phase of every frame, main thread.
    virtual void Step(FramePhase phase) = 0;
};

/// Owns every scene object and runs the frame loop. One frame, in order: posted main-thread
/// work; input; physics; Start then Update; routines and due delayed calls; tweens;
/// LateUpdate; deferred destroys (and a requested scene load); render.
/// Objects created during a frame are first updated in the next one. Main thread only.
class World {
  public:
    /// An empty world taking frame time from `clock`, which must outlive it.
    explicit World(Clock& clock);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// A new active object, the last child of `parent` (or the last root).
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    /// Destroys the object and its children at the end of the current frame (or of the next
    /// frame, when called between frames). From the call on, none of their components
    /// starts, updates or late-updates again; they hear OnDisable and OnDestroy at the sweep.
    void Destroy(SceneObject* object);
    /// Destroys one component at the end of the current (or next) frame, with the same
    /// rule: no Start, Update or LateUpdate after the call.
    void Destroy(Component* component);
    /// Keeps the object's root, and so the object, alive across scene loads.
    void KeepAcrossLoads(SceneObject* object);

    /// Destroys every object not kept across loads, then runs `build`. Inside a frame the
    /// load happens at the frame's end.
    void LoadScene(std::function<void(World&)> build);

    /// Destroys every object, including those kept across loads (shutting down).
    void Clear();

    /// Runs one frame, taking time from the clock.
    void Frame();

    /// Delivered between frames to every component of every live object and to listeners.
    void NotifyPause(bool paused);
    /// Delivered once at shutdown to every component of every live object, then to listeners.
    void NotifyQuit();

    /// The stored settings this world's components read and write; it also hears pause and
    /// quit after every component. Set once at start-up, before components use it.
    void SetStore(StoredSettings* store);
    /// The stored settings; throws std::logic_error when none was set.
    StoredSettings& Store() const;

    /// The current frame's scaled and unscaled time.
    const FrameTime& Time() const { return time_; }
    /// Multiplies game time from the next frame on (0 freezes it); unscaled time is not.
    void SetTimeScale(float scale) { time_.timeScale = scale; }
    /// The clock the frames take their time from.
    Clock& GetClock() const { return clock_; }
    /// The world's random source, shared by its components.
    Random& GetRandom() { return random_; }
    /// Runs the components' routines each frame.
    RoutineScheduler& Routines() { return routines_; }

    /// Systems step in the order they were added, at each phase.
    void AddSystem(FrameSystem* system);
    /// Stops stepping `system`; the world never owns it.
    void RemoveSystem(FrameSystem* system);
    /// The first added system of type T, or nullptr.
    template <typename T>
    T* FindSystem() const {
        for (FrameSystem* system : systems_) {
            if (auto* typed = dynamic_cast<T*>(system)) {
                return typed;
            }
        }
        return nullptr;
    }
    /// Adds a listener to pause and quit, told after every component; not owned.
    void AddListener(ApplicationListener* listener);
    /// Stops telling `listener`; safe while notifications are being delivered.
    void RemoveListener(ApplicationListener* listener);

    /// The transforms of the root objects, in sibling order.
    const std::vector<Transform*>& Roots() const { return roots_; }
    /// The object at a '/'-separated path of names from a root, or nullptr.
    SceneObject* Find(std::string_view path) const;
    /// The first object with that name, depth first over the roots, or nullptr.
    SceneObject* FindByName(std::string_view name) const;
    /// Calls `visit` on every live object in hierarchy order (parents before children).
    void ForEachObject(const std::function<void(SceneObject&)>& visit) const;
    /// The number of live objects, counting those awaiting a deferred destroy.
    std::size_t ObjectCount() const { return liveObjects_; }

    /// Defers Awake / OnEnable of everything created until the batch ends, so that a loader
    /// can set fields first; nested batches end with the outermost.
    class Batch {
      public:
        /// Opens a batch on `world`; closing the outermost batch wakes what it created.
        explicit Batch(World& world);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        World& world_;
    };
    /// Destroys objects made in an open batch without any lifecycle call (a failed load).
    void DiscardUnwoken(SceneObject* object);

  private:
    friend class SceneObject;
    friend class Transform;
    friend class Component;

    struct DelayedCall {
        Handle<Component> target;
        std::string name;
        double due;
    };

    void OnComponentAdded(Component& component);
    void RefreshActive(SceneObject& object);
    void UpdateHierarchyFlags(SceneObject& object, std::vector<SceneObject*>& changed);
    void SyncLifecycle(SceneObject& object);
    void SyncComponent(Component& component);
    void Deactivated(SceneObject& object);
    /// Destroys the object's subtree at once: O(the subtree and its siblings).
    void DestroyNow(SceneObject& object, bool lifecycle);
    /// Runs the subtree's OnDisable and OnDestroy and empties its handles, leaving the
    /// objects allocated and in their sibling lists; returns them, for Free.
    std::vector<SceneObject*> Retire(SceneObject& object, bool lifecycle);
    /// Frees retired objects that have left their sibling lists.
    void Free(const std::vector<SceneObject*>& doomed);
    /// Destroys, in order, the roots for which `doomed` holds; they leave the list of roots
    /// before any of them hears OnDisable.
    void DestroyRoots(const std::function<bool(const SceneObject&)>& doomed);
    void CompactSlots();
    void DestroyComponentNow(Component& component);
    void SweepDestroyed();
    /// Visits every component of every live object in hierarchy order; those destroyed by an
    /// earlier visit are skipped.
    void ForEachComponent(const std::function<void(Component&)>& visit);
    void RunDelayedCalls();
    void RunStarts();
    /// Calls Update or LateUpdate on the started, enabled components of the first
    /// `objectCount` objects that are active in the hierarchy.
    void RunPerFrame(std::size_t objectCount, void (Component::*hook)());
    void StepSystems(FramePhase phase);
    bool Schedule(Component& target, std::string_view name, double delay);
    void Cancel(const Component& target, std::string_view name);
    bool Scheduled(const Component& target, std::string_view name) const;

    Clock& clock_;
    FrameTime time_;
    double lastRealSeconds_ = 0;
    Random random_;
    RoutineScheduler routines_;
    /// Every object in creation order; a destroyed object leaves an empty slot until the
    /// slots are compacted.
    // Live components whose type may override LateUpdate; declared before objects_, whose
    // components leave it as they go.
    std::size_t lateUpdaters_ = 0;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::size_t liveObjects_ = 0;
    bool slotsPinned_ = false;
    std::vector<Transform*> roots_;
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<SceneObject>> pendingDestroyObjects_;
    std::vector<Handle<Component>> pendingDestroyComponents_;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<FrameSystem*> systems_;
    std::vector<ApplicationListener*> listeners_;
    std::function<void(World&)> pendingLoad_;
    StoredSettings* store_ = nullptr;
    int batchDepth_ = 0;
    bool inFrame_ = false;
};

}  // namespace engine
