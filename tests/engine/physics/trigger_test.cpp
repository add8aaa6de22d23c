/*
 * Follows pairs of overlapping colliders from enter to exit. Logs on the objects write into one
 * journal; a test moves, reshapes, disables or destroys something, runs frames, then takes the
 * journal and compares it with the calls it expects. Taking empties the journal, so each check
 * covers just the calls since the last one. An object hears an exit only if it heard the matching
 * enter, and enters reach the object made first before the other.
 */
#include <gmock/gmock.h>

#include <functional>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Destroys its own object from inside the enter call, so the overlap has to end in the same frame
// that began it.
class DestroyOnEnter : public Component {
    ENGINE_COMPONENT("DestroyOnEnter")
  protected:
    void OnTriggerEnter2D(Collider2D&) override { GetWorld().Destroy(&Object()); }
};

// When its object is called first, this ends the overlap in the middle of its delivery: the other
// collider is off before its own object has been told of the enter.
class DisableOtherOnEnter : public Component {
    ENGINE_COMPONENT("DisableOtherOnEnter")
  protected:
    void OnTriggerEnter2D(Collider2D& other) override { other.SetEnabled(false); }
};

class TriggerTest : public PhysicsTest {
  protected:
    std::vector<std::string> journal;

    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    /// A collider with a trigger log on its object.
    template <typename Collider>
    Collider* Logged(Collider* collider) {
        collider->Object().template AddComponent<TriggerLog>(journal);
        return collider;
    }
};

TEST_F(TriggerTest, PieceDraggedIntoTargetEntersOnceAndExitsOnceWhenDraggedOut) {
    BoxCollider2D* target = Logged(Box("target", {3, 0}));
    target->SetTrigger(true);
    BoxCollider2D* piece = Logged(Box("piece", {0, 0}));
    Transform& drag = piece->GetTransform();
    // Long enough still for idle bodies to fall asleep, were they allowed to.
    loop.RunFor(2);
    EXPECT_THAT(Take(), IsEmpty());

    // The pointer moves the piece a little each frame, into the target and on past it.
    for (float x = 0.25f; x <= 1.75f; x += 0.25f) {
        drag.SetPosition({x, 0, 0});
        loop.RunFrames(1);
        EXPECT_THAT(Take(), IsEmpty()) << "apart at x = " << x;
    }
    // The right edge, 2.75, is now past 2.5, and the rise of 0.5 still leaves half the height
    // shared.
    drag.SetPosition({2.25f, 0.5f, 0});
    loop.RunFrames(1);
    EXPECT_THAT(Take(), ElementsAre("target enter piece", "piece enter target"));
    for (float x = 2.5f; x <= 3.5f; x += 0.25f) {
        drag.SetPosition({x, 0.5f, 0});
        loop.RunFrames(1);
    }
    EXPECT_THAT(Take(), IsEmpty()) << "still overlapping";
    // The piece's left edge is now at 3.6, clear of 3.5. Three frames run so that a repeated exit
    // would show in the journal.
    drag.SetPosition({4.1f, 0.5f, 0});
    loop.RunFrames(3);
    EXPECT_THAT(Take(), ElementsAre("target exit piece", "piece exit target"));
}

TEST_F(TriggerTest, EndingAnOverlapByLeavingSendsExitOnceToBothObjects) {
    const struct {
        const char* name;
        std::function<void(World&, Collider2D& trigger, Collider2D& piece)> end;
        // False where the ending destroys the piece or its collider, since the restoring step
        // below would then use a dead object.
        bool pieceComesBack;
    } endings[] = {
        {"piece disabled", [](World&, Collider2D&, Collider2D& piece) { piece.SetEnabled(false); },
         true},
        {"trigger disabled",
         [](World&, Collider2D& trigger, Collider2D&) { trigger.SetEnabled(false); }, true},
        {"piece deactivated",
         [](World&, Collider2D&, Collider2D& piece) { piece.Object().SetActive(false); }, true},
        {"trigger's parent deactivated",
         [](World&, Collider2D& trigger, Collider2D&) {
             trigger.GetTransform().Parent()->Object().SetActive(false);
         },
         true},
        {"piece destroyed",
         [](World& world, Collider2D&, Collider2D& piece) { world.Destroy(&piece.Object()); },
         false},
        {"piece collider destroyed",
         [](World& world, Collider2D&, Collider2D& piece) { world.Destroy(&piece); }, false},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        SceneObject* level = world.CreateObject("level");
        // A child of level, so that one ending can switch the trigger off through its parent
        // alone.
        CircleCollider2D* trigger = Logged(Circle("trigger", {0, 0}, 1, level));
        trigger->SetTrigger(true);
        BoxCollider2D* piece = Logged(Box("piece", {0.5f, 0}));
        loop.RunFrames(1);
        EXPECT_THAT(Take(), ElementsAre("trigger enter piece", "piece enter trigger"));

        // Disabling and deactivating end it at once, a destroy at the end of the frame.
        ending.end(world, *trigger, *piece);
        loop.RunFrames(1);
        // Either order of the two exits is accepted; the two frames after this would show an exit
        // sent twice.
        EXPECT_THAT(Take(), UnorderedElementsAre("trigger exit piece", "piece exit trigger"));
        loop.RunFrames(2);
        EXPECT_THAT(Take(), IsEmpty());

        if (ending.pieceComesBack) {
            // Turns on all four switches, whichever one the ending used; the overlap then counts
            // as new and enters again.
            level->SetActive(true);
            piece->Object().SetActive(true);
            trigger->SetEnabled(true);
            piece->SetEnabled(true);
            loop.RunFrames(1);
            EXPECT_THAT(Take(), ElementsAre("trigger enter piece", "piece enter trigger"));
        }
        world.LoadScene([](World&) {});
        // Drops whatever clearing the world logged, so the next ending starts with an empty
        // journal.
        Take();
    }
}

TEST_F(TriggerTest, DestroyedDuringAFrameExitsAtTheSweepWhileItStillExists) {
    Logged(Box("trigger", {0, 0}))->SetTrigger(true);
    Logged(Box("piece", {0.5f, 0}))->Object().AddComponent<DestroyOnEnter>();
    loop.RunFrames(1);
    // One frame holds both pairs of calls: the exits come after both enters, not from within the
    // handler that asked for the destroy.
    EXPECT_THAT(Take(), ElementsAre("trigger enter piece", "piece enter trigger",
                                    "trigger exit piece", "piece exit trigger"));
    EXPECT_EQ(world.FindByName("piece"), nullptr);
    loop.RunFrames(1);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(TriggerTest, OnlyPairsWithATriggerOnDifferentObjectsReport) {
    Logged(Box("solid a", {0, 0}));
    Logged(Box("solid b", {0.5f, 0}));
    BoxCollider2D* sensor = Logged(Box("sensor", {10, 0}));
    sensor->SetTrigger(true);
    sensor->Object().AddComponent<BoxCollider2D>();
    // Starts at x = 10 and so overlaps the sensor, which spans 9.5 to 10.5. The box just added to
    // the sensor's object is solid, so it may not report this circle a second time.
    Logged(Circle("solid c", {10.5f, 0}, 0.5f));
    Logged(Box("trigger d", {20, 0}))->SetTrigger(true);
    Logged(Box("trigger e", {20.5f, 0}))->SetTrigger(true);
    loop.RunFrames(2);
    EXPECT_THAT(Take(), ElementsAre("sensor enter solid c", "solid c enter sensor",
                                    "trigger d enter trigger e", "trigger e enter trigger d"))
        << "neither two solids nor the sensor and its own solid box report";
}

TEST_F(TriggerTest, HandlerEndingTheOverlapLeavesEveryObjectWithMatchedCalls) {
    // The first-made object hears the enter first and switches the other collider off.
    BoxCollider2D* first = Logged(Box("first", {0, 0}));
    first->SetTrigger(true);
    first->Object().AddComponent<DisableOtherOnEnter>();
    Logged(Box("second", {0.5f, 0}));
    loop.RunFrames(2);
    EXPECT_THAT(Take(), ElementsAre("first enter second", "first exit second"))
        << "the second object never heard the enter, so it hears no exit";
}

TEST_F(TriggerTest, CollidersFollowTransformsAndFieldsWithoutRestartingOverlaps) {
    SceneObject* holder = world.CreateObject("holder");
    BoxCollider2D* trigger = Logged(Box("trigger", {0, 0}, {1, 1}, holder));
    trigger->SetTrigger(true);
    Logged(Circle("ball", {0, 2}, 0.5f));
    loop.RunFrames(1);
    EXPECT_THAT(Take(), IsEmpty());

    // The ball's lowest point is y = 1.5. Height 4 lifts the trigger's top edge from 0.5 to 2,
    // into the ball.
    trigger->SetSize({1, 4});
    loop.RunFrames(1);
    EXPECT_THAT(Take(), ElementsAre("trigger enter ball", "ball enter trigger"));
    // The top edge is now at 1.7, still above 1.5.
    trigger->SetSize({1, 3.4f});
    trigger->SetOffset({0.1f, 0});
    loop.RunFrames(2);
    EXPECT_THAT(Take(), IsEmpty()) << "a reshaped trigger that still overlaps stays entered";

    // The 3.4 side comes to lie along x and the offset turns to {0, 0.1}, so the top edge drops to
    // 0.1 + 0.5 = 0.6, below the ball.
    holder->GetTransform().SetLocalEulerAngles({0, 0, 90});
    loop.RunFrames(1);
    EXPECT_THAT(Take(), ElementsAre("trigger exit ball", "ball exit trigger"))
        << "turning the parent lays the trigger flat";
    // Inside only when turned: before, the box reached just x = 0.6; now it spans -1.7 to 1.7.
    EXPECT_EQ(NameOf(physics.OverlapPoint({1, 0})), "trigger");
}

}  // namespace
}  // namespace engine::testing
