/*
 * Drives a DragObject the way a player would: a small JSON level binds pointer events to its
 * operations, and the tests press, move and release a simulated finger, then read back the piece,
 * the tick and cross marks and the log. The press fixes a grab offset, drag moves carry the piece
 * by it, and the end of the drag runs whichever drop check the level was built with. That drop
 * check decides between snapping and locking the piece or leaving it where it is. A few tests skip
 * the finger and call an operation directly, to reach states that are awkward to produce by
 * dragging.
 */
#include <string>

#include "engine/physics/box_collider_2d.h"
#include "engine/ui/image.h"
#include "game/hint_reference_object.h"
#include "puzzle_fixture.h"
#include "puzzles/drag_object.h"
#include "support/param_names.h"

namespace bimbop::testing {
namespace {

// A binding of the piece's own DragObject.
std::string Call(const std::string& operation, const std::string& argument = "") {
    // The argument is pasted in as raw JSON, so "0" becomes the number 0 and a string argument
    // would have to bring its own quotes. Without one the key is left out altogether. The result
    // is a complete one-element array that can stand directly as the value of an event.
    return R"([{"target": ".", "component": "DragObject", "operation": ")" + operation + "\"" +
           (argument.empty() ? "" : R"(, "argument": )" + argument) + "}]";
}

// The target, half a world unit wide at world (2, 2) with a scale of 1.5, carrying an image
// and the only collider; then (drawn above it) a board at world (0, -1) holding the piece at
// world (0, 0), whose hot spot child sits 40 reference pixels below it.
std::string DragLevel(const std::string& dragFields, const std::string& dropCall) {
    // Positions here are in reference pixels, 192 to a world unit: 384 is 2, and the target's 64
    // pixels scaled by 1.5 are 96, or half a unit. The board's -192 and the piece's +192 cancel
    // out, which puts the piece at the world origin although its parent is not there. dragFields
    // must be a whole JSON object and dropCall a whole array, since both are inserted unquoted.
    return R"([
      {"name": "Target", "transform": {"position": [384, 384], "scale": [1.5, 1.5]},
       "components": [{"type": "Image", "fields": {"size": [64, 64]}},
                      {"type": "BoxCollider2D", "fields": {"size": [64, 64]}}]},
      {"name": "Board", "transform": {"position": [0, -192]}, "children": [
        {"name": "Piece", "transform": {"position": [0, 192]}, "components": [
          {"type": "Image"},
          {"type": "DragObject", "fields": )" +
           dragFields + R"(},
          {"type": "EventTrigger", "fields": {
            "pointerDown": )" +
           Call("BeganDrag") + R"(, "drag": )" + Call("ObjectDrag") + R"(,
            "endDrag": )" +
           dropCall + R"(, "pointerUp": )" + Call("WrongEventTrigger") + R"(}}],
         "children": [{"name": "HotSpot", "transform": {"position": [0, -40]}}]}]}])";
}

// Wide enough to hold each dragged point in the tests that use it, so clamping plays no part in
// their expected positions.
constexpr const char* kWideBounds = R"({"xmin": -2.5, "xmax": 2.5, "ymin": -4, "ymax": 4})";
// Matches the tree DragLevel builds. Tests that place the piece directly under the level have to
// spell out their own path instead of using the fixture's accessors.
constexpr const char* kPiece = "Canvas/Level1/Board/Piece";

// Looks objects up by path on each call, so the accessors need a loaded level with a Board/Piece
// in it.
class DragTest : public PuzzleTest {
  protected:
    engine::Transform& Piece() { return Find(kPiece).GetTransform(); }
    DragObject& Drag() { return Get<DragObject>(kPiece); }
    bool PieceTakesPointer() { return Get<engine::Image>(kPiece).RaycastTarget(); }
    bool TargetTakesPointer() { return Get<engine::Image>("Canvas/Level1/Target").RaycastTarget(); }

    /// Grabs the piece 0.1 right of its centre, so the grab offset is (-0.1, 0), starts
    /// dragging 0.2 further right, then drags the finger to each point in turn.
    void DragThrough(std::initializer_list<engine::Vector2> points) {
        // The offset is piece minus finger, 0 - 0.1 = -0.1, so a finger at (2.2, 1.9) carries the
        // piece to (2.1, 1.9). The finger is still down on return; a test that wants the drop
        // calls Release itself.
        Press({0.1f, 0});
        MoveTo({0.3f, 0});
        for (engine::Vector2 point : points) {
            MoveTo(point);
        }
    }
    // Leaves z out; the bounds test compares that separately.
    void ExpectPieceAt(engine::Vector2 at) {
        EXPECT_NEAR(Piece().Position().x, at.x, kNear);
        EXPECT_NEAR(Piece().Position().y, at.y, kNear);
    }
};

struct BoundsCase {
    engine::Vector2 pointer;
    engine::Vector2 piece;
};
// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// struct it prints.
void PrintTo(const BoundsCase& c, std::ostream* out) {
    *out << "pointer (" << c.pointer.x << ", " << c.pointer.y << ")";
}

class DragBoundsTest : public DragTest, public ::testing::WithParamInterface<BoundsCase> {};

// Clamping comes first, so the piece itself may end outside the box: a finger at x -2.7 is held at
// -1, and the offset then puts the piece at -1.1. Clamping the piece instead would give -1.
TEST_P(DragBoundsTest, ThePointerIsClampedToTheBoxAndTheGrabOffsetAddedAfter) {
    Load(DragLevel(R"({"xmin": -1, "xmax": 1, "ymin": -0.5, "ymax": 2})", Call("RayCastHitCheck")));
    // Taken before the drag, because moving the piece in the plane must leave its depth exactly as
    // it was.
    const float z = Piece().Position().z;
    DragThrough({GetParam().pointer});
    ExpectPieceAt(GetParam().piece);
    EXPECT_EQ(Piece().Position().z, z);
}

// The first case lies inside the box, the next four cross one side each, and the last crosses the
// right and the bottom together.
INSTANTIATE_TEST_SUITE_P(Sides, DragBoundsTest,
                         ::testing::Values(BoundsCase{{0.5f, 0.5f}, {0.4f, 0.5f}},
                                           BoundsCase{{2.7f, 0.5f}, {0.9f, 0.5f}},
                                           BoundsCase{{-2.7f, 0.5f}, {-1.1f, 0.5f}},
                                           BoundsCase{{0.5f, 4.5f}, {0.4f, 2}},
                                           BoundsCase{{0.5f, -4.5f}, {0.4f, -0.5f}},
                                           BoundsCase{{2.7f, -4.5f}, {0.9f, -0.5f}}),
                         testing_support::PrintedName());

TEST_F(DragTest, GrabbingThePieceBringsItAboveItsSiblings) {
    Load(R"([{"name": "Board", "transform": {"position": [0, -192]}, "children": [
        {"name": "Piece", "transform": {"position": [0, 192]}, "components": [
          {"type": "Image"}, {"type": "DragObject"},
          {"type": "EventTrigger", "fields": {"pointerDown": )" +
         Call("BeganDrag") + R"(}}]},
        {"name": "Cover", "transform": {"position": [300, 192]}}]}])");
    // The piece starts as the first of two siblings, and later siblings are drawn above earlier
    // ones, so index 1 means it now covers the other.
    EXPECT_EQ(Piece().SiblingIndex(), 0u);
    DragThrough({});
    EXPECT_EQ(Piece().SiblingIndex(), 1u);
}

// The level's hint clue, its last child, stays drawn over a lifted piece: an open hint card
// is not covered by what the player drags.
TEST_F(DragTest, GrabbingThePieceKeepsTheLevelsClueAboveIt) {
    Load(R"([{"name": "Piece", "components": [
          {"type": "Image"}, {"type": "DragObject"},
          {"type": "EventTrigger", "fields": {"pointerDown": )" +
         Call("BeganDrag") + R"(}}]},
        {"name": "Clue"}])");
    engine::SceneObject& level = Find("Canvas/Level1");
    // The level learns which child is its clue through this handle. It must be set before the
    // grab, which is when the piece is reordered.
    level.AddComponent<HintReferNceObject>()->hintObject = Find("Canvas/Level1/Clue").GetHandle();
    const engine::Transform& piece = Find("Canvas/Level1/Piece").GetTransform();
    DragThrough({});
    // With two children, moving the piece to the very end would give it index 1 and push the clue
    // down to 0.
    EXPECT_EQ(piece.SiblingIndex(), 0u);
    EXPECT_EQ(Find("Canvas/Level1/Clue").GetTransform().SiblingIndex(), 1u);
}

TEST_F(DragTest, ASecondFingerFreezesThePieceUntilOnlyOneTouchRemains) {
    Load(DragLevel(kWideBounds, Call("RayCastHitCheck")));
    DragThrough({{0.6f, 0.3f}});
    ExpectPieceAt({0.5f, 0.3f});
    Press({-2, -4}, 1);
    // The first finger keeps moving while the second is down. A piece that still followed would
    // end at (1.3, 0.9).
    MoveTo({1.2f, 0.8f});
    MoveTo({1.4f, 0.9f});
    ExpectPieceAt({0.5f, 0.3f});
    Release(1);  // the lifted finger still counts in the frame it ends
    MoveTo({1.1f, 0.7f});
    // The offset from the original grab still holds: 1.1 - 0.1 = 1.0.
    ExpectPieceAt({1.0f, 0.7f});
}

TEST_F(DragTest, ATapShowsTheCrossButADragDoesNotAndIsForgottenAtItsEnd) {
    Load(DragLevel(kWideBounds, Call("RayCastHitCheck")));
    Press({0, 0});
    Release();
    EXPECT_TRUE(CrossMark().ActiveSelf());
    EXPECT_NEAR(CrossMark().GetTransform().Position().x, 0, kNear);

    // Hidden by hand so that the next check can see only a cross shown by the drop.
    CrossMark().SetActive(false);
    DragThrough({{-1, -2}});
    Release();  // dropped over nothing
    EXPECT_FALSE(CrossMark().ActiveSelf());
    EXPECT_FALSE(TickMark().ActiveSelf());
    ExpectPieceAt({-1.1f, -2});
    EXPECT_TRUE(log.Lines(engine::LogLevel::Info).empty()) << "a missed drop is silent";

    // Presses the piece at its new centre, where the missed drop left it.
    Press({-1.1f, -2});
    Release();
    EXPECT_TRUE(CrossMark().ActiveSelf()) << "the next plain press is wrong again";
    EXPECT_NEAR(CrossMark().GetTransform().Position().x, -1.1f, kNear);
    EXPECT_FALSE(LevelCompletedAfterWait());
}

TEST_F(DragTest, WrongAlwaysShowsTheCrossEvenRightAfterADrag) {
    Load(DragLevel(kWideBounds, Call("RayCastHitCheck")));
    DragThrough({{-1, -2}});
    // Called with the finger still down, so the drag is still remembered; WrongEventTrigger at
    // this moment would show nothing.
    Drag().WrongAlways();
    EXPECT_TRUE(CrossMark().ActiveSelf());
    CrossMark().SetActive(false);
    Drag().WrongEventTrigger();
    EXPECT_TRUE(CrossMark().ActiveSelf()) << "WrongAlways forgot the drag";
}

struct DropCase {
    const char* fields;
    engine::Vector2 piece;
    float scale;
};
void PrintTo(const DropCase& c, std::ostream* out) {
    *out << "ends at (" << c.piece.x << ", " << c.piece.y << ") scaled " << c.scale;
}

class DropTest : public DragTest, public ::testing::WithParamInterface<DropCase> {};

// The finger ends at (2.2, 1.9), so the piece is let go at (2.1, 1.9), off centre but over the
// target. By default it then takes the target's position (2, 2) and scale 1.5. This drop locks
// just the piece's image, and the target goes on taking the pointer.
TEST_P(DropTest, ADropOverTheTargetSnapsTicksCompletesAndLocksThePiece) {
    Load(DragLevel(GetParam().fields, Call("RayCastHitCheck")));
    DragThrough({{2.2f, 1.9f}});
    Release();
    ExpectPieceAt(GetParam().piece);
    EXPECT_FLOAT_EQ(Piece().LocalScale().x, GetParam().scale);
    EXPECT_EQ(CountLines(engine::LogLevel::Info, "Target"), 1);
    EXPECT_TRUE(TickMark().ActiveSelf());
    EXPECT_NEAR(TickMark().GetTransform().Position().x, GetParam().piece.x, kNear);
    EXPECT_FALSE(CrossMark().ActiveSelf());
    EXPECT_FALSE(PieceTakesPointer());
    EXPECT_TRUE(TargetTakesPointer());
    EXPECT_TRUE(LevelCompletedAfterWait());
}

// The two flags in their four combinations. A piece that keeps its place stays at 2.2 - 0.1 = 2.1,
// and one that keeps its size stays at scale 1.
INSTANTIATE_TEST_SUITE_P(
    Flags, DropTest,
    ::testing::Values(
        DropCase{R"({"xmin": -2.5, "xmax": 2.5, "ymin": -4, "ymax": 4})", {2, 2}, 1.5f},
        DropCase{R"({"xmin": -2.5, "xmax": 2.5, "ymin": -4, "ymax": 4, "notSamePos": true})",
                 {2.1f, 1.9f},
                 1.5f},
        DropCase{R"({"xmin": -2.5, "xmax": 2.5, "ymin": -4, "ymax": 4, "notSameScale": true})",
                 {2, 2},
                 1},
        DropCase{R"({"xmin": -2.5, "xmax": 2.5, "ymin": -4, "ymax": 4, "notSamePos": true,
                    "notSameScale": true})",
                 {2.1f, 1.9f},
                 1}),
    testing_support::PrintedName());

// What the drop changes in the picture (a door that opens) happens on the drop onto the target.
TEST_F(DragTest, ADropOntoTheTargetRunsItsPictureChanges) {
    // The binding's path starts at the piece: one step up is the board, two are the level, whose
    // child is the target.
    Load(DragLevel(R"({"xmin": -2.5, "xmax": 2.5, "ymin": -4, "ymax": 4, "onDropped": [
                         {"target": "../../Target", "component": "Image",
                          "operation": "SetSprite", "argument": "door-open"}]})",
                   Call("RayCastHitCheck")));
    DragThrough({{2.2f, 1.9f}});
    EXPECT_EQ(Get<engine::Image>("Canvas/Level1/Target").Sprite(), "") << "not while dragging";
    Release();
    EXPECT_EQ(Get<engine::Image>("Canvas/Level1/Target").Sprite(), "door-open");
}

TEST_F(DragTest, ALockedPieceCannotBePickedUpAgain) {
    Load(DragLevel(kWideBounds, Call("RayCastHitCheck")));
    DragThrough({{2.2f, 1.9f}});
    Release();
    // The piece lies above the target; with its image locked the press reaches the target.
    Press({2.1f, 2});
    MoveTo({2.3f, 2});
    MoveTo({-1, -2});
    Release();
    ExpectPieceAt({2, 2});
    // Still the one line from the first drop, so the second gesture ran no successful check.
    EXPECT_EQ(CountLines(engine::LogLevel::Info, "Target"), 1);
}

TEST_F(DragTest, WithIsCenterTheTickShowsOnThePiecesParent) {
    Load(DragLevel(R"({"xmin": -2.5, "xmax": 2.5, "ymin": -4, "ymax": 4, "isCenter": true})",
                   Call("RayCastHitCheck")));
    DragThrough({{2.2f, 1.9f}});
    Release();
    // The parent is the board at (0, -1), so the tick appears far from the target at (2, 2).
    EXPECT_NEAR(TickMark().GetTransform().Position().x, 0, kNear);
    EXPECT_NEAR(TickMark().GetTransform().Position().y, -1, kNear);
}

TEST_F(DragTest, TheDirectionalDropTestsFromTheHotSpotAndLocksPieceAndTarget) {
    Load(DragLevel(kWideBounds, Call("RayCastHitCheckDir", "0")));
    // The grab puts the hot spot on the target's centre.
    DragThrough({{2.1f, 2 + 40.0f / 192}});
    Release();
    // The finger's y of 2 + 40/192 lifts the piece to about 2.208, with the hot spot 0.208 below
    // it at 2. The snap then moves the piece's own centre to (2, 2).
    ExpectPieceAt({2, 2});
    EXPECT_TRUE(TickMark().ActiveSelf());
    EXPECT_FALSE(PieceTakesPointer());
    // Unlike the plain drop check, this one also stops the target from taking the pointer.
    EXPECT_FALSE(TargetTakesPointer());
    EXPECT_TRUE(LevelCompletedAfterWait());
}

struct DirectionCase {
    float ypos;
    float hotSpotY;  // the target spans y 1.75 .. 2.25
    bool hits;
};
void PrintTo(const DirectionCase& c, std::ostream* out) {
    *out << "ypos " << c.ypos << " from y " << c.hotSpotY;
}

class DirectionalDropTest : public DragTest, public ::testing::WithParamInterface<DirectionCase> {};

// From 1.74 a ray up reaches 1.76, past the target's lower edge at 1.75, while from 1.72 it ends
// at 1.74, short of it.
TEST_P(DirectionalDropTest, TheRayLooksTwoHundredthsOfAUnitAlongYpos) {
    Load(DragLevel(kWideBounds, Call("RayCastHitCheckDir", "0")));
    const engine::Vector3 hotSpot =
        Find(std::string(kPiece) + "/HotSpot").GetTransform().Position();
    // Adds the wanted hot spot position and subtracts the present one, which shifts the piece by
    // just the difference and lands its child at (2, hotSpotY).
    Piece().SetPosition(Piece().Position() + engine::Vector3{2, GetParam().hotSpotY, 0} -
                        engine::Vector3{hotSpot.x, hotSpot.y, 0});
    Drag().RayCastHitCheckDir(GetParam().ypos);
    EXPECT_EQ(TickMark().ActiveSelf(), GetParam().hits);
    EXPECT_EQ(CountLines(engine::LogLevel::Info, "Target"), GetParam().hits ? 1 : 0);
    EXPECT_EQ(PieceTakesPointer(), !GetParam().hits);
    EXPECT_EQ(TargetTakesPointer(), !GetParam().hits);
}

// In the 1.6 case the piece's centre is at about 1.808, inside the target, which shows that the
// test starts from the child.
INSTANTIATE_TEST_SUITE_P(
    Rays, DirectionalDropTest,
    ::testing::Values(DirectionCase{0, 2.0f, true},     // a point test inside
                      DirectionCase{0, 1.74f, false},   // a point test just below
                      DirectionCase{0, 1.6f, false},    // the piece's centre inside counts not
                      DirectionCase{1, 1.74f, true},    // up, within reach
                      DirectionCase{5, 1.74f, true},    // only the sign of ypos matters
                      DirectionCase{1, 1.72f, false},   // up, out of reach
                      DirectionCase{-1, 1.74f, false},  // down, away from the target
                      DirectionCase{-1, 2.26f, true}),
    testing_support::PrintedName());

TEST_F(DragTest, ADirectionalDropWithoutAHotSpotIsAnErrorNotACrash) {
    // This piece has no children, so there is no hot spot to start the ray from.
    Load(R"([{"name": "Piece", "components": [{"type": "Image"}, {"type": "DragObject"}]}])");
    Get<DragObject>("Canvas/Level1/Piece").RayCastHitCheckDir(0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "DragObject.RayCastHitCheckDir on 'Canvas/Level1/Piece': the piece "
                             "has no child"));
    EXPECT_FALSE(TickMark().ActiveSelf());
}

}  // namespace
}  // namespace bimbop::testing
