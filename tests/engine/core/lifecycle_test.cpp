/*
 * Pins down the order in which objects and components hear awake, enable, start, update, late
 * update, disable and destroy. Recorder components write lines such as "a.start" into one shared
 * journal, so its order is the order of calls across objects. A test changes the world, runs
 * frames and takes the journal, which also empties it: an expectation covers just what happened
 * since the last take, and a bare Take discards the lines of the setup. A requested destroy is
 * carried out at the end of a frame, so a frame has to run before its lines appear.
 */
#include <gmock/gmock.h>

#include "world_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LifecycleTest : public WorldTest {
  protected:
    std::vector<std::string> journal;

    // Moves the lines out and leaves an empty journal behind, so consecutive expectations do not
    // overlap.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    /// A journal without the per-frame update and late-update lines.
    std::vector<std::string> TakeTransitions() {
        // Works on the taken journal, so the dropped update lines are gone too and cannot be
        // checked afterwards.
        std::vector<std::string> kept;
        for (auto& line : Take()) {
            if (!line.ends_with(".update") && !line.ends_with(".late")) {
                kept.push_back(line);
            }
        }
        return kept;
    }
};

TEST_F(LifecycleTest, AwakeAndEnableAtCreationStartBeforeFirstUpdateThenUpdateAndLateUpdate) {
    SceneObject* a = world.CreateObject("a");
    a->AddComponent<Recorder>(journal, "a");
    // No frame has run yet: awake and enable happen inside AddComponent.
    EXPECT_THAT(Take(), ElementsAre("a.awake", "a.enable"));
    // Two frames, to show that start belongs to the first one alone.
    loop.RunFrames(2);
    EXPECT_THAT(Take(), ElementsAre("a.start", "a.update", "a.late", "a.update", "a.late"));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesEachActiveDescendantOnceAndStartNeverRepeats) {
    SceneObject* root = world.CreateObject("root");
    SceneObject* child = world.CreateObject("child", root);
    SceneObject* sleeper = world.CreateObject("sleeper", root);
    SceneObject* grandchild = world.CreateObject("grandchild", child);
    root->AddComponent<Recorder>(journal, "root");
    child->AddComponent<Recorder>(journal, "child");
    sleeper->AddComponent<Recorder>(journal, "sleeper");
    grandchild->AddComponent<Recorder>(journal, "grandchild");
    // Inactive on its own before the parent is, so it must not hear a second disable when the root
    // goes inactive.
    sleeper->SetActive(false);
    loop.RunFrames(1);
    Take();

    root->SetActive(false);
    // Parents come before their children, and the sleeper is left out.
    EXPECT_THAT(Take(), ElementsAre("root.disable", "child.disable", "grandchild.disable"));
    // The child is already inactive through its root, so this makes no event. Its own flag is
    // stored all the same, and it decides what happens when the root returns.
    child->SetActive(false);
    root->SetActive(false);
    EXPECT_THAT(Take(), IsEmpty());
    loop.RunFrames(1);
    EXPECT_THAT(Take(), IsEmpty()) << "nothing updates under an inactive parent";

    root->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("root.enable")) << "child is still inactive itself";
    child->SetActive(true);
    // The grandchild's own flag was not touched, so it comes back together with its parent.
    EXPECT_THAT(Take(), ElementsAre("child.enable", "grandchild.enable"));
    loop.RunFrames(1);
    EXPECT_THAT(TakeTransitions(), IsEmpty()) << "start ran once already";
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndStartsOnlyWhileActive) {
    SceneObject* level = world.CreateObject("level");
    // Deactivated before the component is added, which is what holds back the awake.
    level->SetActive(false);
    level->AddComponent<Recorder>(journal, "level");
    loop.RunFrames(2);
    EXPECT_THAT(Take(), IsEmpty());
    level->SetActive(true);
    // No frame runs between the two calls, so the component wakes, enables and disables, but has
    // no chance to start.
    level->SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("level.awake", "level.enable", "level.disable"));
    loop.RunFrames(1);
    EXPECT_THAT(Take(), IsEmpty()) << "start waits until the object is active at a frame";
    level->SetActive(true);
    loop.RunFrames(1);
    // There is no second awake: waking happened at the first activation, and the pending start is
    // made up for now.
    EXPECT_THAT(Take(), ElementsAre("level.enable", "level.start", "level.update", "level.late"));
}

TEST_F(LifecycleTest, DisabledComponentWakesButNeitherEnablesNorUpdates) {
    SceneObject* a = world.CreateObject("a");
    a->SetActive(false);
    auto* recorder = a->AddComponent<Recorder>(journal, "a");
    // Disabled before the object's first activation. Awake depends on the object being active,
    // while enable, start and the updates need the component enabled too.
    recorder->SetEnabled(false);
    a->SetActive(true);
    loop.RunFrames(1);
    EXPECT_THAT(Take(), ElementsAre("a.awake"));
    recorder->SetEnabled(true);
    loop.RunFrames(1);
    EXPECT_THAT(Take(), ElementsAre("a.enable", "a.start", "a.update", "a.late"));
}

class Spawner : public Component {
    ENGINE_COMPONENT("Spawner")
  public:
    // Keeps a reference to the journal, which therefore has to outlive the component.
    Spawner(std::vector<std::string>& journal) : journal_(journal) {}
    void Update() override {
        // The flag limits this to one object however many frames run. Without it, the second frame
        // of the test would add another set of lines.
        if (!spawned_) {
            spawned_ = true;
            GetWorld().CreateObject("spawned")->AddComponent<Recorder>(journal_, "spawned");
        }
    }

  private:
    std::vector<std::string>& journal_;
    bool spawned_ = false;
};

TEST_F(LifecycleTest, ObjectsCreatedDuringAFrameFirstUpdateInTheNext) {
    world.CreateObject("spawner")->AddComponent<Spawner>(journal);
    loop.RunFrames(1);
    // The new object wakes and enables at once, in the middle of the running frame, but its start
    // and first update wait for the next. The spawner itself writes no lines.
    EXPECT_THAT(Take(), ElementsAre("spawned.awake", "spawned.enable"));
    loop.RunFrames(1);
    EXPECT_THAT(Take(), ElementsAre("spawned.start", "spawned.update", "spawned.late"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheFrameEndAndEmptiesHandles) {
    SceneObject* parent = world.CreateObject("parent");
    SceneObject* child = world.CreateObject("child", parent);
    auto* recorder = child->AddComponent<Recorder>(journal, "child");
    Handle<SceneObject> childHandle = child->GetHandle();
    // Handles to an object and to a component are both taken, since both have to become empty when
    // the object goes.
    Handle<Recorder> recorderHandle = MakeHandle(recorder);
    loop.RunFrames(1);
    Take();

    world.Destroy(parent);
    EXPECT_TRUE(childHandle) << "still there until the frame ends";
    // Destroying the parent marks its child at once, although both stay usable until the frame
    // ends.
    EXPECT_TRUE(child->IsDestroyPending());
    loop.RunFrames(1);
    // No update line: the child was skipped in the frame that destroyed it.
    EXPECT_THAT(Take(), ElementsAre("child.disable", "child.destroy"));
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(recorderHandle);
    EXPECT_EQ(recorderHandle.Get(), nullptr);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

// Many destroys in one frame, some inside subtrees destroyed after them: each object hears
// its destroy once, and the survivors keep their order among their siblings.
TEST_F(LifecycleTest, DestroysInOneFrameLeaveTheSurvivorsInOrder) {
    std::vector<SceneObject*> roots;
    for (const char* name : {"r0", "r1", "r2", "r3", "r4"}) {
        roots.push_back(world.CreateObject(name));
    }
    SceneObject* kept = world.CreateObject("kept", roots[3]);
    SceneObject* leaf = world.CreateObject("leaf", roots[1]);
    world.CreateObject("k0", roots[3]);
    leaf->AddComponent<Recorder>(journal, "leaf");
    roots[1]->AddComponent<Recorder>(journal, "r1");
    loop.RunFrames(1);
    Take();

    // The leaf is requested before its parent r1, so it is reached twice, once by itself and once
    // as part of r1's subtree.
    world.Destroy(leaf);
    world.Destroy(roots[1]);
    world.Destroy(roots[4]);
    // Child 1 is k0, because "kept" was created first and is child 0.
    world.Destroy(&roots[3]->GetTransform().GetChild(1).Object());
    loop.RunFrames(1);

    // The lines follow the order of the requests, and the leaf is not destroyed again with r1.
    EXPECT_THAT(TakeTransitions(),
                ElementsAre("leaf.disable", "leaf.destroy", "r1.disable", "r1.destroy"));
    std::vector<std::string> names;
    for (const Transform* root : world.Roots()) {
        names.push_back(root->Object().Name());
    }
    EXPECT_THAT(names, ElementsAre("r0", "r2", "r3"));
    ASSERT_EQ(roots[3]->GetTransform().ChildCount(), 1u);
    EXPECT_EQ(&roots[3]->GetTransform().GetChild(0).Object(), kept);
    EXPECT_EQ(kept->GetTransform().SiblingIndex(), 0u);
    // Left over are r0, r2, r3 and kept.
    EXPECT_EQ(world.ObjectCount(), 4u);
}

/// Destroys its target from its Update: an object or one component.
class Destroyer : public Component {
    ENGINE_COMPONENT("Destroyer")
  public:
    SceneObject* object = nullptr;
    Component* component = nullptr;
    // Exchanging with null makes each request happen once, not again in later frames. A target
    // that was not set is passed on as null, which Destroy has to accept.
    void Update() override {
        GetWorld().Destroy(std::exchange(object, nullptr));
        GetWorld().Destroy(std::exchange(component, nullptr));
    }
};

// One rule for both kinds of destroy, between frames or from an earlier object's Update:
// from the request on, the target neither updates nor late-updates.
TEST_F(LifecycleTest, NothingUpdatesOnceItsDestroyIsRequested) {
    // The two loops give four combinations, each run on a world emptied at the end of the previous
    // round.
    for (const bool destroyObject : {true, false}) {
        for (const bool fromUpdate : {true, false}) {
            SCOPED_TRACE(std::string(destroyObject ? "object" : "component") +
                         (fromUpdate ? " from Update" : " between frames"));
            // Created before the target, so its Update runs first and the request arrives before
            // the target's turn in the same frame.
            auto* destroyer = world.CreateObject("destroyer")->AddComponent<Destroyer>();
            SceneObject* target = world.CreateObject("target");
            auto* targetRecorder = target->AddComponent<Recorder>(journal, "target");
            world.CreateObject("kid", target)->AddComponent<Recorder>(journal, "kid");
            // Gets the start lines out of the way, so that the frame under test holds updates and
            // destroys alone.
            loop.RunFrames(1);
            Take();

            SceneObject* doomedObject = destroyObject ? target : nullptr;
            Component* doomedComponent = destroyObject ? nullptr : targetRecorder;
            if (fromUpdate) {
                destroyer->object = doomedObject;
                destroyer->component = doomedComponent;
            } else {
                world.Destroy(doomedObject);
                world.Destroy(doomedComponent);
            }
            loop.RunFrames(1);
            if (destroyObject) {
                // The object's whole subtree is silent from the request on, and both disables come
                // before the first destroy.
                EXPECT_THAT(Take(), ElementsAre("target.disable", "kid.disable", "target.destroy",
                                                "kid.destroy"));
            } else {
                // Destroying one component leaves the object alive, so the child goes on updating
                // in that very frame.
                EXPECT_THAT(Take(), ElementsAre("kid.update", "kid.late", "target.disable",
                                                "target.destroy"));
            }
            // Clearing writes lines for the recorders that are still alive. They are discarded, so
            // the next round starts with an empty journal.
            world.Clear();
            Take();
        }
    }
}

/// Destroys its own object as soon as it wakes, as a second copy of a single instance does.
class SelfDestroyer : public Recorder {
    ENGINE_COMPONENT("SelfDestroyer")
  public:
    using Recorder::Recorder;
    // The base class writes its line first, so the awake is in the journal before the destroy is
    // requested.
    void Awake() override {
        Recorder::Awake();
        GetWorld().Destroy(&Object());
    }
};

TEST_F(LifecycleTest, AnObjectDestroyedInAwakeNeverStarts) {
    world.CreateObject("copy")->AddComponent<SelfDestroyer>(journal, "copy");
    loop.RunFrames(2);
    // Enable still follows the awake that asked for the destroy, and is matched by a disable.
    // Start is left out, although two frames run.
    EXPECT_THAT(Take(), ElementsAre("copy.awake", "copy.enable", "copy.disable", "copy.destroy"));
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, AChildMovedOutFromUnderADestroyedParentIsDestroyedToo) {
    SceneObject* parent = world.CreateObject("parent");
    SceneObject* child = world.CreateObject("child", parent);
    child->AddComponent<Recorder>(journal, "child");
    loop.RunFrames(1);
    Take();
    world.Destroy(parent);
    // The move comes after the request. The child was marked together with its parent, and leaving
    // the parent does not take the mark away.
    child->GetTransform().SetParent(nullptr);
    loop.RunFrames(1);
    EXPECT_THAT(Take(), ElementsAre("child.disable", "child.destroy"));
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, UpdatesKeepCreationOrderAcrossDestroysAndReuse) {
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 8; ++i) {
        objects.push_back(world.CreateObject("o" + std::to_string(i)));
        objects.back()->AddComponent<Recorder>(journal, "o" + std::to_string(i));
    }
    loop.RunFrames(1);
    // Destroys o0 to o6 and leaves o7, so the next object is created when many earlier places have
    // become free.
    for (int i = 0; i < 7; ++i) {
        world.Destroy(objects[static_cast<std::size_t>(i)]);
    }
    loop.RunFrames(1);
    world.CreateObject("late")->AddComponent<Recorder>(journal, "late");
    Take();
    loop.RunFrames(2);
    EXPECT_THAT(TakeTransitions(), ElementsAre("late.start"));
    loop.RunFrames(1);
    // The new object still comes after o7, whatever place it took over. Both updates run before
    // the first late update.
    EXPECT_THAT(Take(), ElementsAre("o7.update", "late.update", "o7.late", "late.late"));
    EXPECT_EQ(world.ObjectCount(), 2u);
}

TEST_F(LifecycleTest, DereferencingAnEmptyHandleThrowsNamingTheType) {
    SceneObject* object = world.CreateObject("gone");
    Handle<SceneObject> objectHandle = object->GetHandle();
    Handle<Recorder> recorderHandle = MakeHandle(object->AddComponent<Recorder>(journal, "r"));
    // Clearing empties handles right away, with no frame needed.
    world.Clear();
    EXPECT_THROW(
        {
            try {
                (void)objectHandle->Name();
            } catch (const EmptyHandleError& error) {
                // The message is checked inside the catch, and the rethrow lets the outer check
                // see the exception as well.
                EXPECT_THAT(error.what(), ::testing::HasSubstr("Handle<engine::SceneObject>"));
                throw;
            }
        },
        EmptyHandleError);
    EXPECT_THROW(
        {
            try {
                (void)*recorderHandle;
            } catch (const EmptyHandleError& error) {
                EXPECT_THAT(error.what(), ::testing::HasSubstr("Handle<Recorder>"));
                throw;
            }
        },
        EmptyHandleError);
    // A handle that was never filled throws in the same way as one whose target is gone.
    EXPECT_THROW((void)Handle<Component>()->TypeName(), EmptyHandleError);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesItsObject) {
    SceneObject* a = world.CreateObject("a");
    auto* first = a->AddComponent<Recorder>(journal, "first");
    a->AddComponent<Recorder>(journal, "second");
    loop.RunFrames(1);
    Take();
    world.Destroy(first);
    loop.RunFrames(1);
    // The lines of "second" are mere updates, filtered out here: it hears neither disable nor
    // destroy.
    EXPECT_THAT(TakeTransitions(), ElementsAre("first.disable", "first.destroy"));
    EXPECT_EQ(a->Components().size(), 1u);
}

TEST_F(LifecycleTest, LoadingASceneDestroysAllButKeptObjects) {
    SceneObject* kept = world.CreateObject("kept");
    SceneObject* keptChild = world.CreateObject("keptChild", kept);
    // Marks the child, not its parent. The parent survives as well, as the lookup of
    // "kept/keptChild" shows below.
    world.KeepAcrossLoads(keptChild);
    world.CreateObject("old")->AddComponent<Recorder>(journal, "old");
    Take();
    world.LoadScene([&](World& w) { w.CreateObject("new"); });
    // No frame has run: loading a scene destroys the old objects before it returns, unlike a
    // requested destroy.
    EXPECT_THAT(Take(), ElementsAre("old.disable", "old.destroy"));
    EXPECT_NE(world.Find("kept/keptChild"), nullptr);
    EXPECT_NE(world.Find("new"), nullptr);
    EXPECT_EQ(world.Find("old"), nullptr);
}

TEST_F(LifecycleTest, PauseAndQuitReachDisabledComponentsAndInactiveObjects) {
    SceneObject* a = world.CreateObject("a");
    // Disabled after it woke, while b below has its whole object deactivated: two ways of being
    // idle, and both still hear the notifications.
    a->AddComponent<Recorder>(journal, "a")->SetEnabled(false);
    SceneObject* b = world.CreateObject("b");
    b->AddComponent<Recorder>(journal, "b");
    b->SetActive(false);
    Take();
    world.NotifyPause(true);
    world.NotifyPause(false);
    world.NotifyQuit();
    // A notification reaches both components, in creation order, before the next one is sent.
    EXPECT_THAT(Take(),
                ElementsAre("a.pause", "b.pause", "a.resume", "b.resume", "a.quit", "b.quit"));
}

TEST_F(LifecycleTest, ListenersHearNotificationsAfterComponents) {
    struct Listener : ApplicationListener {
        std::vector<std::string>& journal;
        explicit Listener(std::vector<std::string>& j) : journal(j) {}
        void OnApplicationPause(bool paused) override {
            journal.push_back(paused ? "store.pause" : "store.resume");
        }
        void OnApplicationQuit() override { journal.push_back("store.quit"); }
    } listener(journal);
    // Registered before the component is created, so its later place in the journal is a rule and
    // not the order of registration.
    world.AddListener(&listener);
    world.CreateObject("a")->AddComponent<Recorder>(journal, "a");
    Take();
    world.NotifyPause(true);
    world.NotifyQuit();
    EXPECT_THAT(Take(), ElementsAre("a.pause", "store.pause", "a.quit", "store.quit"));
    // The listener is a local variable while the world belongs to the fixture, so it has to be
    // taken out before the test ends or the world would keep a dangling pointer.
    world.RemoveListener(&listener);
}

}  // namespace
}  // namespace engine::testing
