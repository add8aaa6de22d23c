/*
 * Checks when the scale, move and rotate helpers start their tweens, which way they play and where
 * they end. The scale helper plays each time it is enabled and puts the scale back when disabled,
 * so its fields must be set while its object is inactive. The move and rotate helpers start before
 * their first frame, so setting the fields right after adding them is early enough. Move helpers
 * marked playOnce depend instead on one static flag, which the first of them to run a frame uses
 * up. Delays and durations are checked by exact frame counts at 60 per second.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/component_registry.h"
#include "puzzles/register_puzzles.h"
#include "puzzles/tween_move_helper.h"
#include "puzzles/tween_rotate_helper.h"
#include "puzzles/tween_scale_helper.h"
#include "scene_helpers_fixture.h"

namespace bimbop::testing {
namespace {

using engine::Vector3;

class TweenHelpersTest : public SceneHelpersTest {
  protected:
    // Only the play-once test wants the shared routine; the others must not start it.
    void SetUp() override { TweenMoveHelper::playTweenForOnce = false; }
    // The flag is static and outlives the fixture, so it is cleared for whatever test runs next in
    // the process. The objects go first, while the systems they use still exist.
    void TearDown() override {
        SceneHelpersTest::TearDown();
        TweenMoveHelper::playTweenForOnce = false;
    }

    /// A scale helper whose fields are set before it is first enabled.
    TweenScaleHelper* ScaleHelper(TweenScaleHelper::ToTransform variant, Vector3 endPoint) {
        engine::SceneObject* object = Create("Grow");
        // Inactive while the fields are set: adding the component to an active object would enable
        // it, and start the tween, with the default values.
        object->SetActive(false);
        // z differs from every end point used in these tests, so a tween that changed z would be
        // noticed.
        object->GetTransform().SetLocalScale({1, 1, 5});
        auto* helper = object->AddComponent<TweenScaleHelper>();
        helper->toTransform = variant;
        helper->EndPoint = endPoint;
        helper->time = 0.5f;
        helper->delay = 0.25f;
        object->SetActive(true);
        return helper;
    }
    Vector3 Scale(const engine::Component& helper) const {
        return helper.GetTransform().LocalScale();
    }
};

// Linear, 0.25 s delay (15 frames), 0.5 s (30 frames); z is never touched.
struct VariantCase {
    const char* name;
    // An int, not the helper's enum, so that the table serves all three helpers and can hold 2,
    // which has no name in them.
    int variant;
    Vector3 inDelay;
    Vector3 halfway;
    Vector3 end;
};

TEST_F(TweenHelpersTest, ScaleHelperPlaysTheToOrFromVariantAndAnyOtherValueAsTo) {
    // The end point is (2, 3, 9). Its z of 9 must be ignored, so z stays 5 in every row. "From"
    // jumps to the end point at once and plays back to the original scale.
    const VariantCase cases[] = {
        {"ScaleTo", 0, {1, 1, 5}, {1.5f, 2, 5}, {2, 3, 5}},
        {"ScaleFrom", 1, {2, 3, 5}, {1.5f, 2, 5}, {1, 1, 5}},
        {"value 2", 2, {1, 1, 5}, {1.5f, 2, 5}, {2, 3, 5}},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* helper =
            ScaleHelper(static_cast<TweenScaleHelper::ToTransform>(c.variant), {2, 3, 9});
        // One frame short of the 15-frame delay.
        loop.RunFrames(14);
        EXPECT_EQ(Scale(*helper), c.inDelay);
        // Frame 30 is 15 frames of delay and 15 of the 30 frames of tween, so x is halfway from 1
        // to 2, at 1.5, and y halfway from 1 to 3, at 2.
        loop.RunFrames(16);
        EXPECT_NEAR(Scale(*helper).x, c.halfway.x, 1e-4);
        EXPECT_NEAR(Scale(*helper).y, c.halfway.y, 1e-4);
        loop.RunFrames(15);
        EXPECT_EQ(Scale(*helper), c.end);
        // Each case starts with its own object; the last one is gone before the next is created.
        world.Destroy(&helper->Object());
        loop.RunFrames(1);
    }
}

TEST_F(TweenHelpersTest, ScaleFromNothingGrowsTheObjectFromTheMomentItIsShown) {
    auto* helper = ScaleHelper(TweenScaleHelper::ToTransform::ScaleFrom, {0, 0, 0});
    // Checked before any frame runs: the zero scale is set on enabling, so the object is not seen
    // at full size during the delay.
    EXPECT_EQ(Scale(*helper), (Vector3{0, 0, 5}));
    loop.RunFrames(45);
    EXPECT_EQ(Scale(*helper), (Vector3{1, 1, 5}));
}

TEST_F(TweenHelpersTest, DisablingMidTweenRestoresTheScaleAndEnablingReplaysIt) {
    // The two ways to disable a component, through its object and by itself, must give the same
    // result.
    struct Way {
        const char* name;
        void (*disable)(TweenScaleHelper&);
        void (*enable)(TweenScaleHelper&);
    };
    const Way ways[] = {
        {"object", [](TweenScaleHelper& h) { h.Object().SetActive(false); },
         [](TweenScaleHelper& h) { h.Object().SetActive(true); }},
        {"component", [](TweenScaleHelper& h) { h.SetEnabled(false); },
         [](TweenScaleHelper& h) { h.SetEnabled(true); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        auto* helper = ScaleHelper(TweenScaleHelper::ToTransform::ScaleTo, {3, 4, 0});
        // 15 frames of delay and 10 of 30 frames of tween, so x is near 1 + 2 / 3 = 1.67, clearly
        // between start and end.
        loop.RunFrames(25);
        ASSERT_NE(Scale(*helper), (Vector3{1, 1, 5}));
        way.disable(*helper);
        // No frame has run since the disable call, so the scale is restored within it.
        EXPECT_EQ(Scale(*helper), (Vector3{1, 1, 5}));
        loop.RunFrames(60);
        EXPECT_EQ(Scale(*helper), (Vector3{1, 1, 5})) << "nothing plays on while disabled";

        way.enable(*helper);
        loop.RunFrames(30);
        // Half of the way from 1 to 3. A replay from the interrupted 1.67 would be at about 2.33
        // instead.
        EXPECT_NEAR(Scale(*helper).x, 2, 1e-4) << "replayed from the restored scale";
        loop.RunFrames(15);
        EXPECT_EQ(Scale(*helper), (Vector3{3, 4, 5}));
        world.Destroy(&helper->Object());
        loop.RunFrames(1);
    }
}

// Unlike the scale tests, the fields are set after the component is added to an active object,
// which works because these tweens begin with the first frame.
TEST_F(TweenHelpersTest, MoveAndRotateHelpersPlayTheirVariantBeforeTheFirstFrameOnly) {
    const VariantCase moves[] = {
        {"MoveTo", 0, {-1, 0, 5}, {0.5f, 1, 5}, {2, 2, 5}},
        {"MoveFrom", 1, {2, 2, 5}, {0.5f, 1, 5}, {-1, 0, 5}},
        {"value 2", 2, {-1, 0, 5}, {0.5f, 1, 5}, {2, 2, 5}},
    };
    // Moving from (-1, 0) to (2, 2) passes (0.5, 1) halfway; z stays 5 although the end point has
    // 9.
    for (const VariantCase& c : moves) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* object = Create("Slide");
        object->GetTransform().SetPosition({-1, 0, 5});
        auto* helper = object->AddComponent<TweenMoveHelper>();
        helper->toTransform = static_cast<TweenMoveHelper::ToTransform>(c.variant);
        helper->EndPoint = {2, 2, 9};
        helper->time = 0.5f;
        helper->delay = 0.25f;
        loop.RunFrames(14);
        EXPECT_EQ(object->GetTransform().Position(), c.inDelay);
        loop.RunFrames(16);
        EXPECT_NEAR(object->GetTransform().Position().x, c.halfway.x, 1e-4);
        EXPECT_NEAR(object->GetTransform().Position().y, c.halfway.y, 1e-4);
        loop.RunFrames(15);
        EXPECT_EQ(object->GetTransform().Position(), c.end);
        object->SetActive(false);
        object->SetActive(true);
        loop.RunFrames(45);
        EXPECT_EQ(object->GetTransform().Position(), c.end) << "enabling again does not replay";
        world.Destroy(object);
        loop.RunFrames(1);
    }

    const VariantCase turns[] = {
        {"RotateTo", 0, {0, 0, 10}, {5, 10, 50}, {10, 20, 90}},
        {"RotateFrom", 1, {10, 20, 90}, {5, 10, 50}, {0, 0, 10}},
        {"value 2", 2, {0, 0, 10}, {5, 10, 50}, {10, 20, 90}},
    };
    // Rotation plays on all three axes, z included, so halfway z is (10 + 90) / 2 = 50.
    for (const VariantCase& c : turns) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* object = Create("Spin");
        object->GetTransform().SetLocalEulerAngles({0, 0, 10});
        auto* helper = object->AddComponent<TweenRotateHelper>();
        helper->toTransform = static_cast<TweenRotateHelper::ToTransform>(c.variant);
        helper->EndingRotation = {10, 20, 90};
        helper->time = 0.5f;
        helper->delay = 0.25f;
        loop.RunFrames(14);
        EXPECT_EQ(object->GetTransform().LocalEulerAngles(), c.inDelay);
        loop.RunFrames(16);
        EXPECT_NEAR(object->GetTransform().LocalEulerAngles().z, c.halfway.z, 1e-3);
        loop.RunFrames(15);
        EXPECT_EQ(object->GetTransform().LocalEulerAngles(), c.end);
        world.Destroy(object);
        loop.RunFrames(1);
    }
}

// SetUp has cleared the shared flag, so a helper with playOnce set neither joins the once routine
// nor plays its own tween.
TEST_F(TweenHelpersTest, MoveHelperWithPlayOnceWaitsForTheSharedRoutine) {
    engine::SceneObject* object = Create("Slide");
    auto* helper = object->AddComponent<TweenMoveHelper>();
    helper->playOnce = true;
    helper->EndPoint = {3, 1, 0};
    loop.RunFor(2);
    EXPECT_EQ(object->GetTransform().Position(), (Vector3{0, 0, 0}));
}

TEST_F(TweenHelpersTest, OnlyTheFirstMoveHelperToRunAFramePlaysTheOnceRoutine) {
    // Each launch registers the puzzles afresh, which arms the play-once routine again.
    RegisterPuzzleComponents(engine::ComponentRegistry::Instance());
    ASSERT_TRUE(TweenMoveHelper::playTweenForOnce);
    // A parent at x = 10 makes local and world positions differ, which shows which of them each
    // leg of the routine uses.
    engine::SceneObject* level = Create("Level");
    level->GetTransform().SetPosition({10, 0, 0});
    engine::SceneObject* first = Create("First", level);
    auto* leader = first->AddComponent<TweenMoveHelper>();
    leader->playOnce = true;
    leader->islocal = true;
    leader->EndPoint = {1, 2, 0};
    leader->time = 0.5f;
    engine::SceneObject* second = Create("Second", level);
    auto* follower = second->AddComponent<TweenMoveHelper>();
    follower->playOnce = true;
    follower->EndPoint = {-4, -4, 0};

    // The leader uses up the flag in its first frame, so the follower, created after it, finds it
    // cleared and starts nothing.
    loop.RunFrames(1);
    EXPECT_FALSE(TweenMoveHelper::playTweenForOnce);
    EXPECT_EQ(world.Routines().RunningOn(*leader), 1u);
    EXPECT_EQ(world.Routines().RunningOn(*follower), 0u);

    // 1 + 29 = 30 frames, the leader's 0.5 s; islocal makes its end point (1, 2) a local position.
    loop.RunFrames(29);
    EXPECT_EQ(first->GetTransform().LocalPosition(), (Vector3{1, 2, 0}));
    // The second leg is given the world position (11, 2) but still moves in local terms.
    loop.RunFrames(31);
    EXPECT_EQ(first->GetTransform().LocalPosition(), (Vector3{11, 2, 0}));
    // The parent's 10 is added to the local 11.
    EXPECT_EQ(first->GetTransform().Position(), (Vector3{21, 2, 0}));
    EXPECT_EQ(second->GetTransform().LocalPosition(), (Vector3{0, 0, 0})) << "never moves";
}

}  // namespace
}  // namespace bimbop::testing
