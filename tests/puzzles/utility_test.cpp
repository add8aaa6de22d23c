/*
 * Checks the touch helpers of Utility and the dragging of a scene object against the world of the
 * puzzle fixture. A test places colliders with Box, presses fingers at world positions and reads
 * the answers directly. Some helpers keep their last answer in shared static state, so the order
 * of calls inside a test matters: a later query may return what an earlier one left behind.
 */
#include "puzzles/utility.h"
#include "bimbop/engine/input/input_system.h"
#include "bimbop/engine/physics/layer_mask.h"
#include "engine/physics/box_collider_2d.h"
#include "puzzle_fixture.h"
#include "puzzles/testawien.h"

namespace bimbop::testing {
namespace {

class UtilityTest : public PuzzleTest {
  protected:
    // Syncs the physics at the end, so the collider can be queried at its new place without
    // running a frame first.
    engine::BoxCollider2D& Box(const std::string& name, engine::Vector2 at, int layer = 0) {
        engine::SceneObject* object = world.CreateObject(name);
        object->GetTransform().SetPosition(engine::ToVector3(at));
        auto* box = object->AddComponent<engine::BoxCollider2D>();
        box->SetLayer(layer);
        runtime.GetPhysics().SyncTransforms();
        return *box;
    }
    static void ExpectNear(engine::Vector2 actual, engine::Vector2 expected) {
        EXPECT_NEAR(actual.x, expected.x, kNear);
        EXPECT_NEAR(actual.y, expected.y, kNear);
    }
};

TEST_F(UtilityTest, ThePointerIsTheSingleTouchInWorldUnitsAndKeepsItsLastValueOtherwise) {
    Press({1, 2});
    ExpectNear(Utility::getPositionVector2(world), {1, 2});
    EXPECT_TRUE(Utility::isTouched(world));
    // The world point maps to pixels at 192 per unit around a centre at (540, 960), so (1, 2)
    // lands on (732, 1344).
    const engine::Vector3 screen = Utility::touchPosition(world);
    EXPECT_NEAR(screen.x, 540 + 192, 1e-2);
    EXPECT_NEAR(screen.y, 960 + 384, 1e-2);
    EXPECT_EQ(screen.z, 0);

    // A second finger ends the single touch: the position stays at (1, 2) although a finger moves
    // on.
    Press({-1, -1}, 1);
    MoveTo({0.5f, 0.5f});
    EXPECT_FALSE(Utility::isTouched(world));
    ExpectNear(Utility::getPositionVector2(world), {1, 2});
    ExpectNear(Utility::vector2D_getPositonVector2, {1, 2});

    Release(0);
    Release(1);
    loop.RunFrames(1);
    EXPECT_FALSE(Utility::isTouched(world));
    ExpectNear(Utility::getPositionVector2(world), {1, 2});  // no touch: the kept value
    // The mouse is not read.
    runtime.GetInput().GetInput().SetMousePosition({10, 10});
    loop.RunFrames(1);
    ExpectNear(Utility::getPositionVector2(world), {1, 2});
}

TEST_F(UtilityTest, AClickOnAColliderIsASingleTouchInTheFrameItBegins) {
    engine::BoxCollider2D& goal = Box("Goal", {1, 2}, 5);
    engine::BoxCollider2D& other = Box("Other", {-1, -2});
    Press({1, 2});
    EXPECT_TRUE(Utility::isClicked_2D(goal));
    // The static status follows the latest isClicked_2D answer, so it is read straight after the
    // call it belongs to.
    EXPECT_TRUE(Utility::status);
    EXPECT_FALSE(Utility::isClicked_2D(other));
    EXPECT_FALSE(Utility::status);
    // The same touch on the same collider counts or not by the mask alone: the goal is on layer 5.
    EXPECT_TRUE(Utility::isClicked_2Dlayer(goal, engine::LayerBit(5)));
    EXPECT_FALSE(Utility::isClicked_2Dlayer(goal, engine::LayerBit(0)));
    EXPECT_EQ(Utility::getTouched_Phase2D(world, 0), engine::TouchPhase::Began);

    loop.RunFrames(1);
    EXPECT_FALSE(Utility::isClicked_2D(goal)) << "the touch no longer begins";
    EXPECT_EQ(Utility::getTouched_Phase2D(world, 0), engine::TouchPhase::Stationary);
    EXPECT_EQ(Utility::getTouched_Phase2D(world, 1), engine::TouchPhase::Stationary)
        << "no second touch: the kept phase";
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "Utility.getTouched_Phase2D: no touch number 1"));

    Release();
    Press({1, 2});
    Press({-1, -2}, 1);
    EXPECT_FALSE(Utility::isClicked_2D(other)) << "two touches";
}

TEST_F(UtilityTest, TheOverlapAreaIsTheColliderBoundsOnTheGivenLayers) {
    engine::BoxCollider2D& probe = Box("Probe", {0, 0});
    engine::BoxCollider2D& neighbour = Box("Neighbour", {0.9f, 0}, 5);
    Box("Far", {3, 0}, 8);
    // The centres are 0.9 apart and the areas still meet. With all layers allowed the probe finds
    // itself, so callers need a mask that leaves out its own layer.
    EXPECT_EQ(Utility::getCollider2DFromOverlapArea(probe, engine::LayerBit(5)), &neighbour);
    EXPECT_EQ(Utility::getCollider2DFromOverlapArea(probe, engine::kAllLayers), &probe);
    // Layer 8 holds a collider, but 3 units away, so the mask matches and the area does not.
    EXPECT_EQ(Utility::getCollider2DFromOverlapArea(probe, engine::LayerBit(8)), nullptr);
}

TEST_F(UtilityTest, TheFollowerGoesToTheFingerAndLogsWhatItsRayMeets) {
    engine::SceneObject* follower = world.CreateObject("Follower");
    follower->GetTransform().SetPosition({-2, -2, 3});
    auto* probe = follower->AddComponent<testawien>();
    Box("Ahead", {2, 2});
    Box("Behind", {0, 0});
    Press({1, 1});
    probe->DragObject();
    // The follower takes x and y from the finger and keeps its own depth of 3.
    ExpectNear(follower->GetTransform().Position().XY(), {1, 1});
    EXPECT_EQ(follower->GetTransform().Position().z, 3);
    // Both boxes lie on the line from the start through the finger; the one already passed, at (0,
    // 0), is not logged.
    EXPECT_EQ(log.Lines(engine::LogLevel::Info), std::vector<std::string>{"Ahead"});
}

}  // namespace
}  // namespace bimbop::testing
