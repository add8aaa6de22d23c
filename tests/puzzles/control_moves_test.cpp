/*
 * Steers a piece through small mazes written as JSON and checks where it stops, what is logged and
 * when the level completes. The builder functions turn world units into scene pixels, the fixture
 * holds a control for a number of frames, and the tests compare the piece's position before and
 * after. Expected distances rest on a speed of 5 units a second at 60 frames a second, so one step
 * is 5/60, about 0.083 units. Most input goes through the controls' pointer bindings; the last two
 * tests call the component directly.
 */
#include <cmath>
#include <string>

#include "engine/physics/box_collider_2d.h"
#include "puzzle_fixture.h"
#include "puzzles/control_moves.h"

namespace bimbop::testing {
namespace {

// An object of the maze at world (x, y), with a box collider of w x h reference pixels.
std::string Block(const std::string& name, float x, float y, int w, int h) {
    // Scene positions are reference pixels, 192 to a world unit, and relative to the maze at world
    // y -2, hence the 2 added to y. Block("endpoint", 1, 0, 40, 40) is written at (192, 384),
    // which the maze's -384 brings back to world (1, 0). The name matters as much as the place:
    // the tests expect a "wall" to stop the piece, a "rock" to let it pass and an "endpoint" to
    // end the level.
    return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(x * 192) +
           ", " + std::to_string((y + 2) * 192) +
           R"(]}, "components": [{"type": "BoxCollider2D", "fields": {"size": [)" +
           std::to_string(w) + ", " + std::to_string(h) + "]}}]}";
}

// A direction control at world (x, y): pressing it starts the movement, releasing it stops it.
std::string Control(const std::string& name, const std::string& word, float x, float y) {
    // The path ../Controls works only for a child of the maze. UnClickedObject gets no word, so
    // letting go of either of two held controls stops the piece.
    return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(x * 192) +
           ", " + std::to_string((y + 2) * 192) +
           R"(]}, "components": [{"type": "Image"}, {"type": "EventTrigger", "fields": {
        "pointerDown": [{"target": "../Controls", "component": "control_moves",
                         "operation": "ClickedObject", "argument": ")" +
           word + R"("}],
        "pointerUp": [{"target": "../Controls", "component": "control_moves",
                       "operation": "UnClickedObject"}]}}]})";
}

// Maze places the controls at these points and the tests press there, so both must use the same
// constants.
constexpr engine::Vector2 kRight{2, -4};
constexpr engine::Vector2 kLeft{-2, -4};
constexpr engine::Vector2 kUp{0, -3};
constexpr engine::Vector2 kDown{0, -4.5f};

// The maze object sits at world (0, -2); the piece starts at the world origin, and the four
// controls lie below it. `blocks` are more children of the maze.
std::string Maze(const std::string& blocks) {
    // The piece's 384 cancels the maze's -384. The comma before the blocks appears only when there
    // are blocks, since JSON allows none before the closing bracket.
    return R"([{"name": "Maze", "transform": {"position": [0, -384]}, "children": [
        {"name": "Controls", "components": [{"type": "control_moves",
          "fields": {"moving_obj": "../Piece"}}]},
        {"name": "Piece", "transform": {"position": [0, 384]}}, )" +
           Control("Right", "right", kRight.x, kRight.y) + ", " +
           Control("Left", "left", kLeft.x, kLeft.y) + ", " + Control("Up", "up", kUp.x, kUp.y) +
           ", " + Control("Down", "down", kDown.x, kDown.y) + (blocks.empty() ? "" : ", ") +
           blocks + "]}]";
}

// Walls 40 reference pixels thick around the piece, their near faces 0.896 units away.
const std::string kBox = Block("wall", 1, 0, 40, 400) + ", " + Block("wall", -1, 0, 40, 400) +
                         ", " + Block("wall", 0, 1, 400, 40) + ", " + Block("wall", 0, -1, 400, 40);
constexpr float kWallFace = 1 - 20.0f / 192;
// A stopped piece must lie between 0.896 - 0.15 = 0.746 and 0.896 units from its start; nine steps
// of 5/60 come to 0.75, just inside.
constexpr float kLookAhead = 0.15f;

class SteeringTest : public PuzzleTest {
  protected:
    engine::Vector3 PiecePosition() {
        return Find("Canvas/Level1/Maze/Piece").GetTransform().Position();
    }
    /// Holds the control for `frames` frames (each one a step), then lets go.
    void Hold(engine::Vector2 control, int frames) {
        // Press already runs one frame, and with it one step, so only frames - 1 remain.
        // Hold(kDown, 60) thus gives the 60 log lines that the down case counts.
        Press(control);
        loop.RunFrames(frames - 1);
        Release();
    }
};

struct WallCase {
    engine::Vector2 control;
    engine::Vector2 direction;
    int downLines;
};
void PrintTo(const WallCase& c, std::ostream* out) {
    *out << "direction (" << c.direction.x << ", " << c.direction.y << ")";
}

// SteeringTest has no parameter of its own, so the interface is mixed in here and the plain tests
// keep using the same fixture.
class WallTest : public SteeringTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTest, APieceStopsLessThanTheLookAheadShortOfAWallAndGoesOnElsewhere) {
    Load(Maze(kBox));
    const engine::Vector3 start = PiecePosition();
    Hold(GetParam().control, 60);  // time enough to cross five units
    const engine::Vector3 rest = PiecePosition();
    const engine::Vector2 d = GetParam().direction;
    // The dot product with the unit direction is positive for a move the right way, so one pair of
    // bounds serves all four cases.
    const float along = (rest.x - start.x) * d.x + (rest.y - start.y) * d.y;
    EXPECT_GT(along, kWallFace - kLookAhead);
    EXPECT_LT(along, kWallFace);
    EXPECT_NEAR(d.x == 0 ? rest.x : rest.y, 0, kNear) << "the other axis stays";
    EXPECT_EQ(rest.z, start.z);
    EXPECT_EQ(CountLines(engine::LogLevel::Info, "down"), GetParam().downLines)
        << "only the down step logs, on every step, moving or not";

    // Emptied so that the next count covers only the 20 steps below.
    log.Clear();
    Hold(GetParam().control, 20);
    EXPECT_EQ(PiecePosition(), rest) << "the wall blocks every later step that way";
    EXPECT_EQ(CountLines(engine::LogLevel::Info, "down"), GetParam().downLines == 0 ? 0 : 20);

    // Up is walled off in the up case, so that case turns back down; the other three can go up.
    Hold(GetParam().control == kUp ? kDown : kUp, 3);
    EXPECT_NE(PiecePosition(), rest) << "the other directions still move";
    EXPECT_FALSE(TickMark().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Directions, WallTest,
                         ::testing::Values(WallCase{kRight, {1, 0}, 0}, WallCase{kLeft, {-1, 0}, 0},
                                           WallCase{kUp, {0, 1}, 0}, WallCase{kDown, {0, -1}, 60}));

TEST_F(SteeringTest, TheEndPointAnimatesOnceTicksAndCompletesWhileThePieceSlidesOn) {
    // The rock and the end point have the same size and both lie in the path, so only their names
    // can make the piece treat them differently.
    Load(Maze(Block("rock", 0.5f, 0, 40, 40) + ", " + Block("endpoint", 1, 0, 40, 40) + ", " +
              Block("wall", 2, 0, 40, 400)));
    engine::SceneObject& endpoint = Find("Canvas/Level1/Maze/endpoint");
    float widest = 1;
    Press(kRight);
    // Press ran the first frame, so 59 more make 60 steps. The scale is read after each of them
    // because the punch is over again by the end.
    for (int frame = 1; frame < 60; ++frame) {
        loop.RunFrames(1);
        widest = std::max(widest, endpoint.GetTransform().LocalScale().x);
        EXPECT_LE(std::abs(endpoint.GetTransform().LocalEulerAngles().z), 10 + kNear);
    }
    Release();

    EXPECT_GT(PiecePosition().x, 2 - kLookAhead - 0.11f) << "past the rock and the end point";
    EXPECT_LT(PiecePosition().x, 2 - 20.0f / 192) << "stopped by the wall beyond";
    EXPECT_FALSE(endpoint.GetComponent<engine::BoxCollider2D>()->Enabled());
    EXPECT_GT(widest, 1.05f) << "the end point was punch-scaled";
    EXPECT_NEAR(endpoint.GetTransform().LocalScale().x, 1, kNear);
    // The tick shows on the maze, the parent of the steering component's object; had the end
    // animation run again, the tick would have restarted from nothing.
    EXPECT_TRUE(TickMark().ActiveSelf());
    EXPECT_NEAR(TickMark().GetTransform().Position().y, -2, kNear);
    EXPECT_NEAR(TickMark().GetTransform().LocalScale().x, 2, kNear);
    EXPECT_TRUE(LevelCompletedAfterWait());
}

// Frames of a third of a second (the longest the world allows) move the piece 1.67 units each:
// ten look-aheads. Sub-steps keep it out of the wall and let it meet a thin end point.
TEST_F(SteeringTest, LongFramesNeverEnterAWallNorSkipTheEndPoint) {
    Load(Maze(Block("endpoint", 2, 0, 10, 40) + ", " + Block("wall", 3, 0, 10, 400) + ", " +
              Block("wall", -1, 0, 40, 400)));
    const auto longFrame = [&] {
        // Time passes without a frame, so the single frame that follows is a third of a second
        // long.
        loop.PassInBackground(1.0 / 3.0);
        loop.RunFrames(1);
    };
    Press(kRight);
    for (int frame = 0; frame < 4; ++frame) {
        longFrame();
    }
    Release();
    EXPECT_FALSE(
        Find("Canvas/Level1/Maze/endpoint").GetComponent<engine::BoxCollider2D>()->Enabled())
        << "the end point, thinner than one frame's move, was met";
    EXPECT_GT(PiecePosition().x, 3 - 5.0f / 192 - kLookAhead);
    EXPECT_LT(PiecePosition().x, 3 - 5.0f / 192) << "stopped short of the wall";

    log.Clear();
    Press(kLeft);
    longFrame();
    Release();
    // The frame in Press and the long one together move 0.083 + 1.667 = 1.75 units left, well over
    // the 1 asked for.
    EXPECT_LT(PiecePosition().x, 3 - 5.0f / 192 - 1) << "a piece that stopped in time moves away";

    Press(kDown);
    longFrame();
    Release();
    EXPECT_EQ(CountLines(engine::LogLevel::Info, "down"), 2) << "once per frame, not per sub-step";
    EXPECT_TRUE(LevelCompletedAfterWait());
}

TEST_F(SteeringTest, TheLaterControlWinsAndReleasingEitherStops) {
    Load(Maze(""));
    Press(kRight, 0);
    loop.RunFrames(5);
    const float turned = PiecePosition().x;
    EXPECT_NEAR(turned, 6 * 5.0f / 60, kNear);
    Press(kLeft, 1);
    loop.RunFrames(2);
    EXPECT_NEAR(PiecePosition().x, turned - 3 * 5.0f / 60, kNear);
    // Finger 1 still holds the left control, so this stop comes from lifting the other finger
    // alone.
    Release(0);
    const engine::Vector3 stopped = PiecePosition();
    loop.RunFrames(5);
    EXPECT_EQ(PiecePosition(), stopped);
}

TEST_F(SteeringTest, AWordThatNamesNoDirectionMovesNothing) {
    Load(Maze(""));
    auto& steering = Get<control_moves>("Canvas/Level1/Maze/Controls");
    const engine::Vector3 start = PiecePosition();
    // The first two differ from real directions only in case, so the match must be case-sensitive.
    for (const char* word : {"Right", "DOWN", "", "forward"}) {
        steering.ClickedObject(word);
        loop.RunFrames(3);
        EXPECT_EQ(PiecePosition(), start) << word;
    }
    EXPECT_TRUE(log.Lines(engine::LogLevel::Info).empty());
    steering.ClickedObject("up");
    // Called directly, this makes its step at once, without a frame being run.
    steering.MouseDownClick();
    EXPECT_NEAR(PiecePosition().y - start.y, 5.0f / 60, kNear)
        << "one step of the last frame's length";
}

TEST_F(SteeringTest, WithoutAPieceTheHeldControlLogsOneError) {
    Load(R"([{"name": "Controls", "components": [{"type": "control_moves"}]}])");
    Get<control_moves>("Canvas/Level1/Controls").ClickedObject("right");
    // The control stays held for ten frames, so an error reported on each step would show up as
    // more than one line.
    loop.RunFrames(10);
    EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "control_moves on 'Canvas/Level1/Controls': field 'moving_obj'"));
}

}  // namespace
}  // namespace bimbop::testing
