/*
 * Checks the feedback that AnimAnswer gives on an answered object: a tick or cross appears there
 * and the tick grows, while the object itself may get a rotation or scale punch. Tests load a
 * small level, call the shared AnimAnswer::instance or press a control bound to it, then step the
 * loop and read the transforms. The marks are separate from the answered object and stay after an
 * answer, so their state carries over into the next one.
 */
#include <cmath>

#include "puzzle_fixture.h"
#include "puzzles/anim_answer.h"

namespace bimbop::testing {
namespace {

// 192 reference pixels make one world unit, so this object is expected at (1, -2) in the world.
constexpr std::string_view kAnswer = R"([
  {"name": "Answer", "transform": {"position": [192, -384]},
   "components": [{"type": "Image"}]}])";

TEST_F(PuzzleTest, TheTickGrowsFromNothingToTwiceItsSizeAtTheAnsweredObject) {
    Load(kAnswer);
    engine::Transform& answer = Find("Canvas/Level1/Answer").GetTransform();
    engine::Transform& tick = TickMark().GetTransform();
    tick.SetLocalScale({3, 3, 3});  // left over from an earlier answer

    // The first flag asks for the rotation punch and the second for the scale punch; both are off
    // here.
    AnimAnswer::instance->TickAnim(answer, false, false);
    EXPECT_TRUE(TickMark().ActiveSelf());
    // Read before a frame has run: the call itself has to reset the leftover scale of 3, with z at
    // 1 because only x and y grow.
    EXPECT_EQ(tick.LocalScale(), (engine::Vector3{0, 0, 1}));
    EXPECT_NEAR(tick.Position().x, 1, kNear);
    EXPECT_NEAR(tick.Position().y, -2, kNear);
    EXPECT_FALSE(CrossMark().ActiveSelf());

    loop.RunFrames(15);  // 0.25 s
    EXPECT_NEAR(tick.LocalScale().x, 2, kNear);
    EXPECT_NEAR(tick.LocalScale().y, 2, kNear);
    EXPECT_EQ(tick.LocalScale().z, 1);
    loop.RunFrames(30);
    EXPECT_TRUE(TickMark().ActiveSelf()) << "the feedback never hides its marks";
    EXPECT_EQ(answer.LocalScale(), engine::Vector3::One()) << "no punch was asked for";
    EXPECT_EQ(answer.LocalEulerAngles(), engine::Vector3{});
}

// The badge keeps clear of what the answer shows: on the corner of its picture, or where the
// scene put it for an answer without one.
TEST_F(PuzzleTest, TheBadgeSitsOnTheUpperRightCornerOfTheAnsweredPicture) {
    Load(R"([
      {"name": "Answer", "transform": {"position": [192, -384]},
       "components": [{"type": "Image", "fields": {"size": [240, 160]}}]},
      {"name": "Word", "transform": {"position": [0, 0]}}])");
    // The badge is a child of the tick. Its local place is set before the first answer, since that
    // is where it has to return for an answer without a picture.
    engine::SceneObject* badge = world.CreateObject("Mark", &TickMark());
    badge->GetTransform().SetLocalPosition({70, 45, 0});
    AnimAnswer::instance->TickAnim(Find("Canvas/Level1/Answer").GetTransform(), false, false);
    // The badge's world position depends on the scale of the tick above it, so it is read once the
    // growth is over.
    loop.RunFrames(15);
    const engine::Vector3 corner = badge->GetTransform().Position();
    // The centre plus half of the 240 by 160 picture: 1 + 0.625 is 1.625 across, and -2 + 0.417 is
    // about -1.583 up.
    EXPECT_NEAR(corner.x, 1 + 120.0 / 192, kNear);
    EXPECT_NEAR(corner.y, -2 + 80.0 / 192, kNear);
    // Word has no Image, so the corner taken for the previous answer must be undone.
    AnimAnswer::instance->TickAnim(Find("Canvas/Level1/Word").GetTransform(), false, false);
    EXPECT_EQ(badge->GetTransform().LocalPosition(), (engine::Vector3{70, 45, 0}));
}

TEST_F(PuzzleTest, TheCrossPunchScalesTheAnsweredObjectAndComesBackToRest) {
    Load(kAnswer);
    engine::Transform& answer = Find("Canvas/Level1/Answer").GetTransform();
    AnimAnswer::instance->WrongAnim(answer, false, true);
    EXPECT_TRUE(CrossMark().ActiveSelf());
    EXPECT_FALSE(TickMark().ActiveSelf());

    float widest = 1;
    // Sampled each frame because the punch is back at rest after the fifteenth; a single reading
    // at the end would miss it.
    for (int frame = 0; frame < 15; ++frame) {
        loop.RunFrames(1);
        widest = std::max(widest, answer.LocalScale().x);
        EXPECT_EQ(answer.LocalScale().z, 1) << "the punch leaves z alone";
        EXPECT_FLOAT_EQ(answer.LocalScale().x, answer.LocalScale().y);
    }
    EXPECT_GT(widest, 1.05f);
    EXPECT_LE(widest, 1.4f + kNear);
    EXPECT_NEAR(answer.LocalScale().x, 1, kNear);
}

TEST_F(PuzzleTest, ThePunchRotationTurnsAboutZByAtMostTenDegrees) {
    Load(kAnswer);
    engine::Transform& answer = Find("Canvas/Level1/Answer").GetTransform();
    float largest = 0;
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        // A fixed seed for each round makes the drawn angles the same in every run.
        world.GetRandom().Seed(seed);
        AnimAnswer::instance->TickAnim(answer, true, false);
        // The turn has to be over within these frames, so that the next seed starts from rest.
        for (int frame = 0; frame < 16; ++frame) {
            loop.RunFrames(1);
            const engine::Vector3 angles = answer.LocalEulerAngles();
            EXPECT_EQ(angles.x, 0);
            EXPECT_EQ(angles.y, 0);
            EXPECT_LE(std::abs(angles.z), 10 + kNear) << "seed " << seed;
            largest = std::max(largest, std::abs(angles.z));
        }
        EXPECT_NEAR(answer.LocalEulerAngles().z, 0, kNear);
    }
    // Without this lower bound, a punch that never turned the object would pass all the checks
    // above.
    EXPECT_GT(largest, 2) << "twenty draws from -10..9 all gave next to no rotation";
}

TEST_F(PuzzleTest, TheDelayedTickAppearsAfterOneSecond) {
    Load(kAnswer);
    engine::Transform& answer = Find("Canvas/Level1/Answer").GetTransform();
    AnimAnswer& feedback = *AnimAnswer::instance;
    feedback.StartRoutine(feedback.TickAnim1(answer, false, false));
    // Stops at 0.95 s, just short of the delay; the next 0.1 s carries it to 1.05 s, just past it.
    loop.RunFor(0.95);
    EXPECT_FALSE(TickMark().ActiveSelf());
    loop.RunFor(0.1);
    EXPECT_TRUE(TickMark().ActiveSelf());
    EXPECT_NEAR(TickMark().GetTransform().Position().x, 1, kNear);
}

TEST_F(PuzzleTest, TheDelayedTickSkipsAnAnsweredObjectDestroyedDuringTheWait) {
    Load(kAnswer);
    engine::SceneObject& answer = Find("Canvas/Level1/Answer");
    AnimAnswer& feedback = *AnimAnswer::instance;
    feedback.StartRoutine(feedback.TickAnim1(answer.GetTransform(), true, true));
    loop.RunFor(0.5);
    // Destroyed halfway through the delay. The following second reaches 1.5 s, well past the
    // moment when the tick would have used the object's transform.
    world.Destroy(&answer);
    loop.RunFor(1.0);
    EXPECT_FALSE(TickMark().ActiveSelf());
    EXPECT_TRUE(AnimAnswer::instance) << "the feedback outlives the object it answered";
}

TEST_F(PuzzleTest, ABoundControlPunchScalesTheObjectItNames) {
    Load(R"([
      {"name": "Answer", "transform": {"position": [0, 0]}},
      {"name": "Button", "transform": {"position": [0, -576]}, "components": [
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [{"target": "Feedback",
          "component": "AnimAnswer", "operation": "ScaleAnim", "argument": "../Answer"}]}}]}])");
    // The button's y of -576 is -3 in world units. Its argument "../Answer" leads to the sibling
    // object, which is the one that has to be punched.
    Press({0, -3});
    Release();
    // Stops early in the punch, while the scale is still away from 1.
    loop.RunFrames(3);
    EXPECT_NE(Find("Canvas/Level1/Answer").GetTransform().LocalScale().x, 1);
    EXPECT_FALSE(TickMark().ActiveSelf());
}

TEST_F(PuzzleTest, AFeedbackWithoutItsMarkLogsAndShowsNothing) {
    Load(kAnswer);
    // Clears only the reference; the tick object remains in the scene, so the last check can see
    // that it stayed hidden.
    AnimAnswer::instance->Tick.Reset();
    AnimAnswer::instance->TickAnim(Find("Canvas/Level1/Answer").GetTransform(), true, true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "AnimAnswer on 'Feedback': field 'Tick'"));
    EXPECT_FALSE(TickMark().ActiveSelf());
}

}  // namespace
}  // namespace bimbop::testing
