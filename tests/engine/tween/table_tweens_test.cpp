/*
 * Exercises the tweens described by a table of named keys: the To variants, which run from the
 * current value to the table's, and the From variants, which jump to the table's value and run
 * back. The tests cover defaults for left-out keys, the choice of coordinates, replacement,
 * looping, inactive or destroyed objects, and bad tables. As in the other tween tests, time passes
 * only through counted frames at 60 per second, so each expected value belongs to one exact frame
 * count.
 */
#include <gtest/gtest.h>

#include "bimbop/engine/log/log.h"
#include "engine/tween/table_tweens.h"
#include "tween_fixture.h"

namespace engine::testing {
namespace {

class TableTweenTest : public TweenTest {
  protected:
    SceneObject* object = world.CreateObject("Tick");
    Transform& transform = object->GetTransform();
};

TEST_F(TableTweenTest, LeftOutKeysTakeTheDefaultsAndUnnamedAxesAreLeftAlone) {
    transform.SetLocalScale({1, 3, 5});
    ScaleTo(*object, {{"x", 2.0f}});
    loop.RunFrames(30);
    // One second of out-expo, no delay: at half time 1 - 2^-5 of the way.
    EXPECT_NEAR(transform.LocalScale().x, 1 + 0.96875f, 1e-4);
    // Changes y in the middle of the run. A tween that wrote back the whole scale it saw at the
    // start would reset y to 3, and the check for 7 below would fail.
    transform.SetLocalScale({transform.LocalScale().x, 7, 5});
    loop.RunFrames(30);
    EXPECT_EQ(transform.LocalScale(), (Vector3{2, 7, 5}));
    EXPECT_EQ(tweens.Running(), 0u);
}

TEST_F(TableTweenTest, FeedbackScaleGrowsFromNothingInAQuarterSecond) {
    transform.SetLocalScale({0, 0, 1});
    ScaleTo(*object, {{"x", 2.0f}, {"y", 2.0f}, {"time", 0.25f}, {"easetype", Ease::InOutBounce}});
    // One frame short of the 15 that make 0.25 s, so the scale must not have arrived yet.
    loop.RunFrames(14);
    EXPECT_NE(transform.LocalScale().x, 2.0f);
    loop.RunFrames(1);
    EXPECT_EQ(transform.LocalScale(), (Vector3{2, 2, 1}));
}

// Lets one test body run over three properties. Position and angles go through world space, scale
// through local space; the object has no parent, so the two agree.
struct FromCase {
    const char* name;
    Tween (*start)(SceneObject&, const TweenTable&);
    Vector3 (*read)(const Transform&);
    void (*write)(Transform&, Vector3);
};

const FromCase kFromCases[] = {
    {"scale-from", ScaleFrom, [](const Transform& t) { return t.LocalScale(); },
     [](Transform& t, Vector3 v) { t.SetLocalScale(v); }},
    {"move-from", MoveFrom, [](const Transform& t) { return t.Position(); },
     [](Transform& t, Vector3 v) { t.SetPosition(v); }},
    {"rotate-from", RotateFrom, [](const Transform& t) { return t.EulerAngles(); },
     [](Transform& t, Vector3 v) { t.SetEulerAngles(v); }},
};

TEST_F(TableTweenTest, FromVariantStartsAtTheTablesValueAndEndsAtTheOriginalValue) {
    for (const FromCase& from : kFromCases) {
        SCOPED_TRACE(from.name);
        const Vector3 original{0.3f, 4.1f, -2.7f};
        from.write(transform, original);
        from.start(*object, {{"x", 0.0f}, {"y", 1.5f}, {"time", 0.5f}, {"delay", 0.25f}});
        // The starting value must be in place before any frame runs and must hold through the
        // delay; otherwise the object would show its original state and then jump. The z key is
        // left out, so z keeps its original -2.7.
        EXPECT_EQ(from.read(transform), (Vector3{0, 1.5f, -2.7f})) << "at once";
        loop.RunFrames(14);
        EXPECT_EQ(from.read(transform), (Vector3{0, 1.5f, -2.7f})) << "during the delay";
        loop.RunFrames(16);
        // Frame 30 is 0.5 s in: 0.25 s of delay plus half of the 0.5 s run, so x lies between 0
        // and the original 0.3. The full 0.75 s takes 45 frames.
        const Vector3 midway = from.read(transform);
        EXPECT_GT(midway.x, 0.0f);
        EXPECT_LT(midway.x, 0.3f);
        loop.RunFrames(15);
        EXPECT_EQ(from.read(transform), original);
        EXPECT_EQ(tweens.Running(), 0u);
    }
}

TEST_F(TableTweenTest, IsLocalChoosesBetweenParentAndWorldCoordinates) {
    SceneObject* parent = world.CreateObject("Level");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalEulerAngles({0, 0, 30});
    transform.SetParent(&parent->GetTransform());

    MoveTo(*object, {{"x", 1.0f}, {"y", 2.0f}, {"islocal", true}, {"time", 0.5f}});
    loop.RunFrames(30);
    EXPECT_EQ(transform.LocalPosition(), (Vector3{1, 2, 0}));

    // Leaving islocal out means world coordinates, so the moved and turned parent has to be worked
    // back out of the written values; hence the tolerance below, where the local move compares
    // exactly.
    MoveTo(*object, {{"x", -4.0f}, {"y", 3.0f}, {"time", 0.5f}});
    RotateTo(*object, {{"z", 90.0f}, {"time", 0.5f}});
    loop.RunFrames(30);
    EXPECT_NEAR(transform.Position().x, -4, 1e-4);
    EXPECT_NEAR(transform.Position().y, 3, 1e-4);
    EXPECT_NEAR(transform.EulerAngles().z, 90, 1e-4);
    // The parent is turned by 30 degrees, so a world angle of 90 is a local angle of 60.
    EXPECT_NEAR(transform.LocalEulerAngles().z, 60, 1e-4);
}

TEST_F(TableTweenTest, ANewTweenOfTheSameKindReplacesTheRunningOne) {
    bool firstCompleted = false;
    ScaleTo(*object, {{"x", 2.0f}, {"easetype", Ease::Linear}}).OnComplete([&] {
        firstCompleted = true;
    });
    MoveTo(*object, {{"x", 1.0f}, {"time", 2.0f}});
    loop.RunFrames(30);
    // After 30 linear frames the scale is 1.5, and that becomes the end value of this tween: it
    // runs from 5 back to 1.5 and passes 3.25 halfway. The ease is given by name here and by enum
    // above; both forms are accepted.
    ScaleFrom(*object, {{"x", 5.0f}, {"time", 0.5f}, {"easetype", "linear"}});
    EXPECT_EQ(tweens.Running(), 2u) << "the move is another kind and runs on";
    loop.RunFrames(15);
    EXPECT_NEAR(transform.LocalScale().x, (5 + 1.5f) / 2, 1e-4);
    loop.RunFrames(15);
    EXPECT_EQ(transform.LocalScale().x, 1.5f);
    // Long enough for the replaced tween to have reached 2 if it were still running, and for the
    // two-second move to finish at frame 120.
    loop.RunFrames(60);
    EXPECT_EQ(transform.LocalScale().x, 1.5f);
    EXPECT_FALSE(firstCompleted);
    EXPECT_EQ(transform.Position().x, 1.0f);
}

// Where x should be after a number of frames. At 75 frames, 1.25 s, a loop has restarted and is at
// 0.25, while a ping-pong is on its way back at 0.75. At 135 frames the ping-pong is going forward
// again, at 0.25.
struct LoopCase {
    const char* looptype;
    int frames;
    float x;
};

// One-second linear legs from 0 to 1.
const LoopCase kLoops[] = {
    {"loop", 45, 0.75f},      {"loop", 75, 0.25f},     {"loop", 150, 0.5f},
    {"pingPong", 45, 0.75f},  {"pingPong", 75, 0.75f}, {"pingPong", 105, 0.25f},
    {"pingPong", 135, 0.25f},
};

TEST_F(TableTweenTest, LoopAndPingPongRepeatForever) {
    for (const LoopCase& each : kLoops) {
        SCOPED_TRACE(std::string(each.looptype) + " after " + std::to_string(each.frames));
        // The endless tween of the previous row is still active; resetting the position gives the
        // new move a start of 0, and starting it replaces the old one.
        transform.SetPosition({0, 0, 0});
        const Tween tween =
            MoveTo(*object, {{"x", 1.0f}, {"easetype", Ease::Linear}, {"looptype", each.looptype}});
        loop.RunFrames(each.frames);
        EXPECT_NEAR(transform.Position().x, each.x, 1e-3);
        EXPECT_TRUE(tween.IsActive());
    }
    const Tween enumerated = RotateTo(*object, {{"z", 1.0f}, {"looptype", LoopType::PingPong}});
    loop.RunFrames(600);
    EXPECT_TRUE(enumerated.IsActive());
}

TEST_F(TableTweenTest, ClockStopsWhileTheObjectIsInactive) {
    object->SetActive(false);
    ScaleTo(*object, {{"x", 3.0f}, {"time", 0.5f}, {"delay", 0.25f}});
    // These 60 frames would cover the 0.75 s of delay and run, but none of them may count. The
    // full 45 frames are needed after activation, so frame 44 is still short and frame 45 arrives.
    loop.RunFrames(60);
    EXPECT_EQ(transform.LocalScale(), Vector3::One());
    object->SetActive(true);
    loop.RunFrames(44);
    EXPECT_LT(transform.LocalScale().x, 3.0f);
    loop.RunFrames(1);
    EXPECT_EQ(transform.LocalScale().x, 3.0f);
}

TEST_F(TableTweenTest, DestroyedObjectEndsItsTweenQuietly) {
    bool called = false;
    SceneObject* child = world.CreateObject("ice", object);
    MoveTo(*child, {{"x", 5.0f}}).OnComplete([&] { called = true; });
    RotateFrom(*object, {{"z", 5.0f}}).OnComplete([&] { called = true; });
    loop.RunFrames(10);
    // Destroying the parent takes the child with it, so one call has to end both tweens. The 90
    // frames after it exceed the default duration of one second.
    world.Destroy(object);
    loop.RunFrames(90);
    EXPECT_EQ(tweens.Running(), 0u);
    EXPECT_FALSE(called);
}

struct BadTable {
    TweenTable table;
    const char* message;
};

TEST_F(TableTweenTest, ABadTableIsAnErrorNamingTheKeyAndStartsNothing) {
    // The child gives the object a path, and the first row expects the message to name it as
    // 'Tick/Cross'.
    SceneObject* child = world.CreateObject("Cross", object);
    const BadTable kBad[] = {
        {{{"x", true}}, "scale-to on 'Tick/Cross': key \"x\" must be a number"},
        {{{"time", -1.0f}}, "key \"time\" must not be negative"},
        {{{"islocal", 1.0f}}, "key \"islocal\" must be true or false"},
        {{{"easetype", "easeOutWobble"}}, "key \"easetype\" names no ease: \"easeOutWobble\""},
        {{{"looptype", Ease::Linear}}, "key \"looptype\" must be a loop type or its name"},
    };
    for (const BadTable& bad : kBad) {
        // A fresh capture for each row keeps an error logged for an earlier table from satisfying
        // a later check.
        LogCapture log;
        const Tween tween = ScaleTo(*child, bad.table);
        EXPECT_FALSE(tween.IsActive()) << bad.message;
        EXPECT_TRUE(log.Contains(LogLevel::Error, bad.message)) << bad.message;
    }
    EXPECT_EQ(tweens.Running(), 0u);
}

TEST_F(TableTweenTest, AnUnknownKeyIsAWarningAndTheTweenStillRuns) {
    LogCapture log;
    ScaleTo(*object, {{"x", 2.0f}, {"speed", 3.0f}, {"time", 0.25f}});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "scale-to on 'Tick': unknown key \"speed\""));
    loop.RunFrames(15);
    EXPECT_EQ(transform.LocalScale().x, 2.0f);
}

}  // namespace
}  // namespace engine::testing
