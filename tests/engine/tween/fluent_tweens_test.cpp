/*
 * Exercises the tweens started by plain function calls: punches of scale and rotation, moves along
 * x, fades and fills, and the chained settings on the returned Tween handle. A test starts a tween
 * on the fixture's object, steps the loop by a counted number of frames at 60 per second, and
 * compares the object's state with the value worked out for that moment. Final values are mostly
 * compared exactly, because a tween must land on its end value and not merely near it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bimbop/engine/log/log.h"
#include "engine/tween/fluent_tweens.h"
#include "engine/ui/image.h"
#include "tween_fixture.h"

namespace engine::testing {
namespace {

class FluentTweenTest : public TweenTest {
  protected:
    // Declared before transform, which is bound through it; members are initialised in declaration
    // order.
    SceneObject* object = world.CreateObject("pressed");
    Transform& transform = object->GetTransform();
};

struct PunchCase {
    const char* name;
    // Default arguments don't apply through a function pointer, so the call below has to pass
    // vibrato and elasticity explicitly.
    Tween (*start)(Transform&, Vector3, float, int, float);
    Vector3 (*read)(const Transform&);
    void (*write)(Transform&, Vector3);
    Vector3 rest;
    Vector3 punch;
    float duration;
    // The duration in frames, rounded up to the frame on which the tween ends: 0.25 s is 15
    // frames, and 0.34 s is 20.4, so 21.
    int frames;
};

// 0.34 s at vibrato 10 is 3.4 oscillations, so the wave itself does not end at zero.
const PunchCase kPunches[] = {
    {"scale",
     PunchScale,
     [](const Transform& t) { return t.LocalScale(); },
     [](Transform& t, Vector3 v) { t.SetLocalScale(v); },
     {1.3f, 0.7f, 1},
     {0.4f, 0.4f, 0},
     0.25f,
     15},
    {"rotation",
     PunchRotation,
     [](const Transform& t) { return t.LocalEulerAngles(); },
     [](Transform& t, Vector3 v) { t.SetLocalEulerAngles(v); },
     {0, 0, 12.5f},
     {0, 0, -7},
     0.34f,
     21},
};

TEST_F(FluentTweenTest, PunchSwingsWithinThePunchAndEndsExactlyAtItsRestValue) {
    for (const PunchCase& punch : kPunches) {
        SCOPED_TRACE(punch.name);
        punch.write(transform, punch.rest);
        bool completed = false;
        punch.start(transform, punch.punch, punch.duration, 10, 1).OnComplete([&] {
            completed = true;
        });
        // Both are fractions of the punch: 1 is the full punch, 0 the rest value, and a negative
        // number lies on the far side of rest.
        float furthest = 0;
        float furthestBack = 0;
        for (int frame = 0; frame < punch.frames; ++frame) {
            loop.RunFrames(1);
            const Vector3 offset = punch.read(transform) - punch.rest;
            // Only the punched axes move, and never beyond the punch.
            for (float axis : {offset.x, offset.y, offset.z}) {
                EXPECT_LE(std::abs(axis),
                          std::max({std::abs(punch.punch.x), std::abs(punch.punch.y),
                                    std::abs(punch.punch.z)}));
            }
            if (punch.punch.z == 0) {
                EXPECT_EQ(offset.z, 0.0f);
            }
            // Dividing by the punch removes its sign and size, so one pair of limits fits both
            // cases. A rotation offset of -3.5 under a punch of -7 gives 0.5.
            const float along =
                punch.punch.x != 0 ? offset.x / punch.punch.x : offset.z / punch.punch.z;
            furthest = std::max(furthest, along);
            furthestBack = std::min(furthestBack, along);
        }
        EXPECT_GT(furthest, 0.5f) << "swings out towards the punch";
        EXPECT_LT(furthestBack, -0.2f) << "with elasticity 1 it swings past the rest value";
        EXPECT_TRUE(completed);
        // Exact equality holds only if the last frame writes the rest value itself instead of the
        // wave's closing sample.
        EXPECT_EQ(punch.read(transform), punch.rest);
        EXPECT_EQ(tweens.Running(), 0u);
    }
}

// The object starts at scale 1, so an x below 1 on any of the 30 frames would mean the swing
// crossed its rest.
TEST_F(FluentTweenTest, PunchWithoutElasticityNeverCrossesItsRestValue) {
    PunchScale(transform, {0.4f, 0.4f, 0}, 0.5f, 10, 0);
    for (int frame = 0; frame < 30; ++frame) {
        loop.RunFrames(1);
        EXPECT_GE(transform.LocalScale().x, 1.0f);
    }
    EXPECT_EQ(transform.LocalScale(), Vector3::One());
}

TEST_F(FluentTweenTest, APunchStartedOverARunningOneReplacesItAndStillEndsAtTheFirstRest) {
    bool firstCompleted = false;
    PunchScale(transform, {0.4f, 0.4f, 0}, 0.25f).OnComplete([&] { firstCompleted = true; });
    loop.RunFrames(4);
    // Without a displaced scale here the second punch would start from the true rest by accident,
    // and the test would prove nothing.
    ASSERT_NE(transform.LocalScale(), Vector3::One());
    // This punch starts from a displaced scale, so it must take over the rest value of the one it
    // replaces; taking the current scale as its rest would leave the object permanently off.
    const Tween second = PunchScale(transform, {0.4f, 0.4f, 0}, 0.25f);
    // A punch of another kind runs beside it.
    PunchRotation(transform, {0, 0, 9}, 0.25f);
    // The replaced punch is gone as soon as its successor starts, which leaves one scale punch and
    // one rotation punch.
    EXPECT_EQ(tweens.Running(), 2u);
    loop.RunFrames(15);
    EXPECT_FALSE(firstCompleted);
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(transform.LocalScale(), Vector3::One());
    EXPECT_EQ(transform.LocalEulerAngles(), Vector3{});
}

TEST_F(FluentTweenTest, MoveXFollowsItsEaseInWorldSpaceAndCanSnap) {
    SceneObject* parent = world.CreateObject("clouds");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    transform.SetParent(&parent->GetTransform());
    transform.SetLocalPosition({0, 2, 0});
    // The local x is 0 but the parent sits at 10, so the world-space move covers 13 units, from 10
    // to -3. After 18 of its 36 frames x must be 10 - 13 * 0.75 = 0.25.
    MoveXTo(transform, -3, 0.6f);
    loop.RunFrames(18);
    // Out-quad by default: three quarters of the way at half time.
    EXPECT_NEAR(transform.Position().x, 10 + (-3 - 10) * 0.75f, 1e-3);
    loop.RunFrames(18);
    EXPECT_EQ(transform.Position().x, -3.0f);
    EXPECT_EQ(transform.Position().y, 2.0f);

    // The last argument turns snapping on. Linear travel from -3 to 4 in 30 frames is about 0.23
    // per frame, so without rounding nearly every frame would hold a fraction.
    MoveXTo(transform, 4, 0.5f, true).SetEase(Ease::Linear);
    for (int frame = 0; frame < 30; ++frame) {
        loop.RunFrames(1);
        const float x = transform.Position().x;
        EXPECT_EQ(x, std::round(x));
    }
    EXPECT_EQ(transform.Position().x, 4.0f);
}

TEST_F(FluentTweenTest, FadeChangesOnlyAlphaAndFillReachesItsAmount) {
    auto* image = object->AddComponent<Image>();
    image->SetColor({0.2f, 0.4f, 0.6f, 1});
    image->SetFillAmount(1);
    FadeAlphaTo(*image, 0, 2.5f);
    FillAmountTo(*image, 0, 2);
    loop.RunFrames(60);
    EXPECT_GT(image->GetColor().a, 0.0f);
    EXPECT_LT(image->GetColor().a, 1.0f);
    EXPECT_LT(image->FillAmount(), 1.0f);
    // This brings the total to 150 frames, or 2.5 s, the full length of the fade; the fill was
    // done after 120.
    loop.RunFrames(90);
    EXPECT_EQ(image->GetColor(), (Color{0.2f, 0.4f, 0.6f, 0}));
    EXPECT_EQ(image->FillAmount(), 0.0f);
}

TEST_F(FluentTweenTest, DelayEaseLoopsAndCompletionAreConfigurable) {
    int completions = 0;
    MoveXTo(transform, 1, 0.5f)
        .SetDelay(0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::PingPong)
        .OnComplete([&] { ++completions; });
    // Total frames decide each check below: 29 is one short of the 0.5 s delay, 45 is halfway
    // through the first leg, 75 is halfway through the second, and 90 ends both legs. Completion
    // counts once for the whole run, not once per leg.
    loop.RunFrames(29);
    EXPECT_EQ(transform.Position().x, 0.0f) << "still waiting out the delay";
    loop.RunFrames(16);
    EXPECT_NEAR(transform.Position().x, 0.5f, 1e-3);
    loop.RunFrames(30);
    EXPECT_NEAR(transform.Position().x, 0.5f, 1e-3) << "half way back";
    EXPECT_EQ(completions, 0);
    loop.RunFrames(15);
    EXPECT_EQ(transform.Position().x, 0.0f) << "two ping-pong legs end where they began";
    EXPECT_EQ(completions, 1);
    loop.RunFrames(30);
    EXPECT_EQ(completions, 1);
}

TEST_F(FluentTweenTest, KillStopsWhereItIsOrCompletesOnRequest) {
    int completions = 0;
    Tween stopped = MoveXTo(transform, 1, 1).OnComplete([&] { ++completions; });
    loop.RunFrames(10);
    const float where = transform.Position().x;
    // A plain Kill leaves the value where it is and skips the callback, which is why completions
    // is only 1 after the second tween.
    stopped.Kill();
    loop.RunFrames(60);
    EXPECT_EQ(transform.Position().x, where);
    EXPECT_FALSE(stopped.IsActive());

    Tween finished = MoveXTo(transform, 5, 1).OnComplete([&] { ++completions; });
    // Passing true jumps to the end value and runs the callback inside this call, before another
    // frame passes.
    finished.Kill(true);
    EXPECT_EQ(transform.Position().x, 5.0f);
    EXPECT_EQ(completions, 1);
    finished.SetDelay(3).Kill(true);
    EXPECT_EQ(completions, 1) << "a handle to an ended tween does nothing";
}

TEST_F(FluentTweenTest, DestroyedTargetsEndQuietly) {
    auto* image = object->AddComponent<Image>();
    bool called = false;
    FadeAlphaTo(*image, 0, 1).OnComplete([&] { called = true; });
    PunchScale(transform, {1, 1, 0}, 1).OnComplete([&] { called = true; });
    SceneObject* other = world.CreateObject("cloud");
    MoveXTo(other->GetTransform(), 3, 1).OnComplete([&] { called = true; });
    loop.RunFrames(5);
    world.Destroy(image);
    // Only the image component goes from the first object, so its punch survives, while the second
    // object is destroyed whole. The next frame is when the tweens of the vanished targets are
    // expected to be gone.
    world.Destroy(other);
    loop.RunFrames(1);
    EXPECT_EQ(tweens.Running(), 1u) << "the punch on the surviving object goes on";
    world.Destroy(object);
    // Runs past the one-second durations, so a tween that had outlived its target would have
    // reached its callback by now.
    loop.RunFrames(60);
    EXPECT_EQ(tweens.Running(), 0u);
    EXPECT_FALSE(called);
}

// Table tweens behave differently: their clock stops while the object is inactive.
TEST_F(FluentTweenTest, TweensKeepRunningOnAnInactiveObject) {
    object->SetActive(false);
    MoveXTo(transform, 2, 0.5f);
    loop.RunFrames(30);
    EXPECT_EQ(transform.Position().x, 2.0f);
}

// Builds its own world because the fixture always adds a tween system. The caller still gets a
// handle, an inactive one, and the log names the tween kind and the object.
TEST(FluentTweenWithoutSystemTest, StartingATweenInAWorldWithoutTweensIsAnError) {
    ManualClock clock;
    World world(clock);
    LogCapture log;
    SceneObject* object = world.CreateObject("Tick");
    const Tween tween = PunchScale(object->GetTransform(), {1, 1, 0}, 1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "punch-scale on 'Tick'"));
}

}  // namespace
}  // namespace engine::testing
