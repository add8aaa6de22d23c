/*
 * Owns the scene objects and drives them through a frame: time, main-thread work, systems, starts,
 * updates, routines, delayed calls, late updates, removal, scene load and rendering. Objects live
 * in a slot table that fixes the update order, while the transforms hold the hierarchy. Destroy
 * marks and queues; the sweep near the frame's end retires what is queued, running its hooks, and
 * then frees it. Hooks may create, destroy or move objects, so the walks that call them rely on
 * handles, fixed counts or swapped-out queues. SyncComponent compares flags with the wanted state,
 * so calling it again does not repeat a hook.
 */
#include "bimbop/engine/core/world.h"

#include <algorithm>

#include "bimbop/engine/log/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/operations.h"

namespace engine {

namespace {
// A stall (a debugger, a suspended laptop) must not turn into one huge game step.
constexpr double kMaxDeltaTime = 1.0 / 3.0;
constexpr double kDueTolerance = 1e-6;
}  // namespace

World::World(Clock& clock)
    : clock_(clock), lastRealSeconds_(clock.RealSeconds()), routines_(time_) {}

World::~World() {
    // Objects go while the scheduler and the queues are still alive, since their hooks and StopAll
    // use both.
    Clear();
}

void World::Clear() {
    DestroyRoots([](const SceneObject&) { return true; });
}

void World::DestroyRoots(const std::function<bool(const SceneObject&)>& doomed) {
    // The doomed roots leave the list in one pass first: removing them one by one from
    // the front would cost the whole list each time.
    std::vector<Transform*> leaving;
    std::erase_if(roots_, [&](Transform* root) {
        if (doomed(root->Object())) {
            leaving.push_back(root);
            return true;
        }
        return false;
    });
    std::vector<Handle<SceneObject>> handles;
    handles.reserve(leaving.size());
    for (Transform* root : leaving) {
        handles.push_back(root->Object().GetHandle());
    }
    for (const auto& handle : handles) {
        if (SceneObject* root = handle.Get()) {
            DestroyNow(*root, true);
        }
    }
}

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* created = object.get();
    created->slot_ = objects_.size();
    objects_.push_back(std::move(object));
    ++liveObjects_;
    if (parent != nullptr) {
        created->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&created->transform_);
        created->activeInHierarchy_ = parent->activeInHierarchy_;
        // A child made under a dying parent is marked and queued like the rest of the subtree, so
        // it gets no Start or Update and is removed even if moved out.
        if (parent->destroyPending_) {
            created->destroyPending_ = true;
            pendingDestroyObjects_.push_back(created->GetHandle());
        }
    } else {
        roots_.push_back(&created->transform_);
    }
    return created;
}

void World::Destroy(SceneObject* object) {
    if (object == nullptr || object->destroyPending_) {
        return;
    }
    // The whole subtree is marked now, so that none of it starts or updates again; each
    // descendant is queued too, in case it is moved out from under the object before the
    // sweep.
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* each = stack.back();
        stack.pop_back();
        if (each->destroyPending_) {
            continue;
        }
        each->destroyPending_ = true;
        pendingDestroyObjects_.push_back(each->GetHandle());
        for (Transform* child : each->transform_.children_) {
            stack.push_back(&child->Object());
        }
    }
}

void World::Destroy(Component* component) {
    if (component == nullptr || component->destroyPending_) {
        return;
    }
    component->destroyPending_ = true;
    pendingDestroyComponents_.push_back(MakeHandle(component));
}

// The flag goes on the root, as LoadScene tests and destroys whole roots: keeping a child keeps
// its entire tree.
void World::KeepAcrossLoads(SceneObject* object) {
    Transform* root = &object->transform_;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    root->Object().keepAcrossLoads_ = true;
}

void World::LoadScene(std::function<void(World&)> build) {
    // During a frame the load waits until the sweep is done; a second request replaces the first.
    if (inFrame_) {
        pendingLoad_ = std::move(build);
        return;
    }
    DestroyRoots([](const SceneObject& root) { return !root.keepAcrossLoads_; });
    build(*this);
}

void World::Frame() {
    inFrame_ = true;
    const double real = clock_.RealSeconds();
    // The clamp also turns a clock that steps back into a step of 0. After a 5 second stall the
    // step is 1/3, and with a time scale of 0.5 game time moves by 1/6.
    const double step = std::clamp(real - lastRealSeconds_, 0.0, kMaxDeltaTime);
    lastRealSeconds_ = real;
    time_.unscaledDeltaTime = static_cast<float>(step);
    time_.deltaTime = static_cast<float>(step * time_.timeScale);
    time_.unscaledTime += step;
    time_.time += step * time_.timeScale;
    time_.realtimeSinceStartup = real;
    ++time_.frameCount;

    MainThreadQueue::Instance().Drain();
    StepSystems(FramePhase::Input);
    StepSystems(FramePhase::Physics);

    RunStarts();
    // Objects made from here on wait for the next frame's updates; the slots stay put
    // until LateUpdate is done.
    const std::size_t objectCount = objects_.size();
    slotsPinned_ = true;
    RunPerFrame(objectCount, &Component::Update);

    routines_.ResumeDue();
    RunDelayedCalls();
    StepSystems(FramePhase::Tweens);

    if (lateUpdaters_ > 0) {
        RunPerFrame(objectCount, &Component::LateUpdate);
    }
    slotsPinned_ = false;

    SweepDestroyed();
    // Cleared before the load, or LoadScene would queue the build again. Rendering follows, so the
    // new scene is drawn in this same frame.
    inFrame_ = false;
    if (pendingLoad_) {
        LoadScene(std::exchange(pendingLoad_, nullptr));
    }
    StepSystems(FramePhase::Render);
}

// Walks by index, since a hook may grow objects_ or components_ and move their storage. The counts
// are fixed before each loop, so what a hook adds waits for a later pass.
void World::RunPerFrame(std::size_t objectCount, void (Component::*hook)()) {
    for (std::size_t i = 0; i < objectCount; ++i) {
        // A slot is empty when its object was freed while the slots were pinned.
        if (objects_[i] == nullptr || objects_[i]->destroyPending_) {
            continue;
        }
        SceneObject& object = *objects_[i];
        const std::size_t componentCount = object.components_.size();
        for (std::size_t c = 0; c < componentCount && object.activeInHierarchy_; ++c) {
            Component& component = *object.components_[c];
            if (component.started_ && component.enabled_ && !component.destroyPending_) {
                (component.*hook)();
            }
        }
    }
}

void World::RunStarts() {
    std::vector<Handle<Component>> queued;
    // Swapped out first, so components enabled by a Start queue for the next frame instead of
    // growing the list being walked.
    queued.swap(pendingStart_);
    for (const Handle<Component>& handle : queued) {
        Component* component = handle.Get();
        if (component == nullptr) {
            continue;
        }
        // Cleared even when Start is not due: a component disabled meanwhile is queued again at
        // its next enable.
        component->startQueued_ = false;
        if (!component->started_ && component->IsActiveAndEnabled() &&
            !component->destroyPending_ && !component->object_->destroyPending_) {
            // Set before the call, so a SyncComponent reached from inside Start does not queue it
            // a second time.
            component->started_ = true;
            component->Start();
        }
    }
}

// Systems step in the order they were added. The list is walked in place, so a Step must not add
// or remove systems.
void World::StepSystems(FramePhase phase) {
    for (FrameSystem* system : systems_) {
        system->Step(phase);
    }
}

void World::OnComponentAdded(Component& component) {
    component.createdFrame_ = time_.frameCount;
    if (component.lateUpdates_) {
        ++lateUpdaters_;
    }
    SyncComponent(component);
}

// Updates the flags of the whole subtree before any hook runs, so hooks do not see a half-changed
// tree. Routines and delayed calls of hidden objects are dropped next, then the hooks run, parents
// before children.
void World::RefreshActive(SceneObject& object) {
    std::vector<SceneObject*> changed;
    UpdateHierarchyFlags(object, changed);
    for (SceneObject* each : changed) {
        if (!each->activeInHierarchy_) {
            Deactivated(*each);
        }
    }
    // Handles guard against objects that a lifecycle call destroys or moves meanwhile.
    std::vector<Handle<SceneObject>> handles;
    handles.reserve(changed.size());
    for (SceneObject* each : changed) {
        handles.push_back(each->GetHandle());
    }
    for (const auto& handle : handles) {
        if (SceneObject* each = handle.Get()) {
            SyncLifecycle(*each);
        }
    }
}

void World::UpdateHierarchyFlags(SceneObject& object, std::vector<SceneObject*>& changed) {
    const Transform* parent = object.transform_.parent_;
    const bool active =
        object.activeSelf_ && (parent == nullptr || parent->Object().activeInHierarchy_);
    // An unchanged flag ends the descent, since children take only this flag from above: showing a
    // parent does not touch the subtree of a child that is switched off itself.
    if (active == object.activeInHierarchy_) {
        return;
    }
    object.activeInHierarchy_ = active;
    changed.push_back(&object);
    for (Transform* child : object.transform_.children_) {
        UpdateHierarchyFlags(child->Object(), changed);
    }
}

void World::Deactivated(SceneObject& object) {
    for (const auto& component : object.components_) {
        routines_.StopAll(*component);
    }
    // A delayed call belongs to the object's active life, as its routines do: a level hidden
    // after its end must not act in the next one.
    std::erase_if(delayedCalls_, [&object](const DelayedCall& call) {
        const Component* target = call.target.Get();
        return target != nullptr && &target->Object() == &object;
    });
}

void World::SyncLifecycle(SceneObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        SyncComponent(*object.components_[i]);
    }
}

// Brings the delivered hooks in line with the component's state. Inside a Batch it does nothing,
// and the end of the outermost batch catches up.
void World::SyncComponent(Component& component) {
    if (batchDepth_ > 0 || component.destroyPending_) {
        return;
    }
    SceneObject& object = *component.object_;
    // Awake needs only an active object, so a disabled component still gets it, once.
    if (object.activeInHierarchy_ && !component.awoken_) {
        component.awoken_ = true;
        component.Awake();
    }
    // Computed after Awake, which may have disabled the component or hidden its object.
    const bool wanted = object.activeInHierarchy_ && component.enabled_;
    if (wanted && !component.enableDelivered_) {
        // Each flag is set before its hook, so that a nested call from the hook does not deliver
        // it again.
        component.enableDelivered_ = true;
        if (!component.started_ && !component.startQueued_) {
            component.startQueued_ = true;
            pendingStart_.push_back(MakeHandle(&component));
        }
        component.OnEnable();
    } else if (!wanted && component.enableDelivered_) {
        component.enableDelivered_ = false;
        component.OnDisable();
    }
}

void World::DestroyNow(SceneObject& object, bool lifecycle) {
    const std::vector<SceneObject*> doomed = Retire(object, lifecycle);
    std::erase(object.transform_.Siblings(), &object.transform_);
    Free(doomed);
    CompactSlots();
}

// Runs the end-of-life hooks of a subtree in separate passes: the OnDisable calls come before the
// first OnDestroy, and the tokens go only after the hooks of the whole subtree. With lifecycle
// false no hook runs. The memory stays until Free.
std::vector<SceneObject*> World::Retire(SceneObject& object, bool lifecycle) {
    std::vector<SceneObject*> doomed;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* each = stack.back();
        stack.pop_back();
        doomed.push_back(each);
        each->destroyPending_ = true;
        for (auto it = each->transform_.children_.rbegin(); it != each->transform_.children_.rend();
             ++it) {
            // A child retired earlier in the same sweep waits in the list to be freed.
            if ((*it)->Object().token_) {
                stack.push_back(&(*it)->Object());
            }
        }
    }
    for (SceneObject* each : doomed) {
        for (const auto& component : each->components_) {
            routines_.StopAll(*component);
            component->destroyPending_ = true;
            if (lifecycle && component->enableDelivered_) {
                component->enableDelivered_ = false;
                component->OnDisable();
            }
        }
    }
    for (SceneObject* each : doomed) {
        for (const auto& component : each->components_) {
            if (lifecycle && component->awoken_) {
                component->OnDestroy();
            }
            // OnDisable and OnDestroy may have started routines on a still active object.
            routines_.StopAll(*component);
        }
    }
    for (SceneObject* each : doomed) {
        each->token_.reset();
    }
    return doomed;
}

void World::Free(const std::vector<SceneObject*>& doomed) {
    for (SceneObject* each : doomed) {
        objects_[each->slot_].reset();
    }
    liveObjects_ -= doomed.size();
}

void World::CompactSlots() {
    // Freed slots are squeezed out once they are half the table, so each destroy pays a
    // constant share; the frame's walk over the slots must not see them move.
    if (slotsPinned_ || liveObjects_ * 2 > objects_.size()) {
        return;
    }
    std::erase(objects_, nullptr);
    for (std::size_t slot = 0; slot < objects_.size(); ++slot) {
        objects_[slot]->slot_ = slot;
    }
}

void World::DestroyComponentNow(Component& component) {
    SceneObject& object = *component.object_;
    routines_.StopAll(component);
    if (component.enableDelivered_) {
        component.enableDelivered_ = false;
        component.OnDisable();
    }
    if (component.awoken_) {
        component.OnDestroy();
    }
    routines_.StopAll(component);
    std::erase_if(object.components_,
                  [&](const std::unique_ptr<Component>& each) { return each.get() == &component; });
}

void World::SweepDestroyed() {
    // Hooks may destroy more objects, so the queues are taken out and worked through until both
    // stay empty.
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        const std::vector<Handle<SceneObject>> objects = std::exchange(pendingDestroyObjects_, {});
        const std::vector<Handle<Component>> components =
            std::exchange(pendingDestroyComponents_, {});
        // Components go first, while their objects are still whole; one that is freed here is then
        // not met again in Retire.
        for (const auto& handle : components) {
            if (Component* component = handle.Get()) {
                DestroyComponentNow(*component);
            }
        }
        // Retired objects read as gone at once but leave their sibling lists together, one
        // pass per list, so a destroy costs its subtree and not its siblings.
        std::vector<SceneObject*> retired;
        std::vector<std::vector<Transform*>*> lists;
        for (const auto& handle : objects) {
            if (SceneObject* object = handle.Get()) {
                lists.push_back(&object->transform_.Siblings());
                std::vector<SceneObject*> doomed = Retire(*object, true);
                retired.insert(retired.end(), doomed.begin(), doomed.end());
            }
        }
        std::sort(lists.begin(), lists.end());
        lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
        // Must come before Free, as the test reads each retired object's token.
        for (std::vector<Transform*>* list : lists) {
            std::erase_if(*list, [](const Transform* each) { return !each->Object().token_; });
        }
        Free(retired);
    }
    CompactSlots();
}

// The name is checked now, so that a wrong one fails here and not at the due time. The delay is
// game time: 0.5 at time 2 is due at 2.5, and takes longer in real time with a time scale below 1.
bool World::Schedule(Component& target, std::string_view name, double delay) {
    const Status found =
        OperationRegistry::Instance().Check(target.TypeName(), name, ArgumentKind::None);
    if (!found) {
        Log::Error("Invoke: " + found.error());
        return false;
    }
    delayedCalls_.push_back({MakeHandle(&target), std::string(name), time_.time + delay});
    return true;
}

void World::Cancel(const Component& target, std::string_view name) {
    std::erase_if(delayedCalls_, [&](const DelayedCall& call) {
        return call.target.Get() == &target && call.name == name;
    });
}

bool World::Scheduled(const Component& target, std::string_view name) const {
    return std::any_of(delayedCalls_.begin(), delayedCalls_.end(), [&](const DelayedCall& call) {
        return call.target.Get() == &target && call.name == name;
    });
}

// Moves the due calls into their own list before running them, since an operation may schedule or
// cancel and so change delayedCalls_. A call that schedules itself again with no delay therefore
// runs next frame.
void World::RunDelayedCalls() {
    std::vector<DelayedCall> due;
    const double now = time_.time + kDueTolerance;
    std::erase_if(delayedCalls_, [&](DelayedCall& call) {
        if (!call.target) {
            return true;
        }
        if (call.due <= now) {
            due.push_back(std::move(call));
            return true;
        }
        return false;
    });
    // Stable, so calls due at the same time run in the order they were scheduled.
    std::stable_sort(due.begin(), due.end(),
                     [](const DelayedCall& a, const DelayedCall& b) { return a.due < b.due; });
    for (const DelayedCall& call : due) {
        if (Component* target = call.target.Get()) {
            OperationRegistry::Call(*target, call.name, {});
        }
    }
}

void World::NotifyPause(bool paused) {
    ForEachComponent([paused](Component& component) { component.OnApplicationPause(paused); });
    // Walks a copy, so a listener may remove itself or add others from its callback; those in the
    // copy must live until the loop ends.
    for (ApplicationListener* listener : std::vector(listeners_)) {
        listener->OnApplicationPause(paused);
    }
}

void World::NotifyQuit() {
    ForEachComponent([](Component& component) { component.OnApplicationQuit(); });
    for (ApplicationListener* listener : std::vector(listeners_)) {
        listener->OnApplicationQuit();
    }
}

// Visits disabled components and those on inactive objects too. Handles are gathered first, so a
// visit may add or destroy components; added ones are not visited.
void World::ForEachComponent(const std::function<void(Component&)>& visit) {
    std::vector<Handle<Component>> components;
    ForEachObject([&](SceneObject& object) {
        for (const auto& component : object.components_) {
            components.push_back(MakeHandle(component.get()));
        }
    });
    for (const auto& handle : components) {
        if (Component* component = handle.Get()) {
            visit(*component);
        }
    }
}

void World::AddSystem(FrameSystem* system) {
    systems_.push_back(system);
}

void World::RemoveSystem(FrameSystem* system) {
    std::erase(systems_, system);
}

void World::AddListener(ApplicationListener* listener) {
    listeners_.push_back(listener);
}

void World::RemoveListener(ApplicationListener* listener) {
    std::erase(listeners_, listener);
}

// Follows a path such as UI/Menu/Title one level at a time from the roots, inactive objects
// included. Only the first match on each level is followed, with no return to a later sibling of
// the same name. An empty path gives null.
SceneObject* World::Find(std::string_view path) const {
    const std::vector<Transform*>* level = &roots_;
    SceneObject* found = nullptr;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const auto it = std::find_if(level->begin(), level->end(), [&](const Transform* t) {
            return t->Object().Name() == name;
        });
        if (it == level->end()) {
            return nullptr;
        }
        found = &(*it)->Object();
        level = &(*it)->children_;
    }
    return found;
}

SceneObject* World::FindByName(std::string_view name) const {
    for (const Transform* root : roots_) {
        if (root->Object().Name() == name) {
            return &root->Object();
        }
        if (SceneObject* found = root->Object().FindChild(name)) {
            return found;
        }
    }
    return nullptr;
}

void World::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
    std::vector<Handle<SceneObject>> order;
    std::vector<const Transform*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        const Transform* each = stack.back();
        stack.pop_back();
        order.push_back(each->Object().GetHandle());
        for (auto it = each->children_.rbegin(); it != each->children_.rend(); ++it) {
            stack.push_back(*it);
        }
    }
    for (const auto& handle : order) {
        if (SceneObject* object = handle.Get()) {
            visit(*object);
        }
    }
}

World::Batch::Batch(World& world) : world_(world) {
    ++world_.batchDepth_;
}

World::Batch::~Batch() {
    // Batches nest, and only the end of the outermost one syncs. By then the whole tree is built,
    // so an Awake can find objects created after its own.
    if (--world_.batchDepth_ == 0) {
        world_.ForEachObject([this](SceneObject& object) { world_.SyncLifecycle(object); });
    }
}

// Removes the object at once and without hooks, so pointers into its subtree are invalid on
// return.
void World::DiscardUnwoken(SceneObject* object) {
    DestroyNow(*object, false);
}

}  // namespace engine
