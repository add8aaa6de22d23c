#include <gmock/gmock.h>

#include "bimbop/engine/input/input.h"
#include "bimbop/engine/log/log.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// "fingerId:phase@x,y" for every touch of the frame.
std::vector<std::string> Describe(const Input& input) {
    // Indexed by the numeric value of the phase, so this order has to match the enumerators.
    static const char* const kPhases[] = {"began", "moved", "stationary", "ended"};
    std::vector<std::string> lines;
    for (const Touch& t : input.Touches()) {
        lines.push_back(std::to_string(t.fingerId) + ":" + kPhases[static_cast<int>(t.phase)] +
                        "@" + std::to_string(static_cast<int>(t.position.x)) + "," +
                        std::to_string(static_cast<int>(t.position.y)));
    }
    return lines;
}

TEST(InputTest, ATouchAdvancesOneLifeStepPerFrameAndIsGoneAfterEnding) {
    Input input;
    input.Press(0, {10, 20});
    input.TakeSnapshot();
    EXPECT_THAT(Describe(input), ElementsAre("0:began@10,20"));
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{}));
    input.TakeSnapshot();
    EXPECT_THAT(Describe(input), ElementsAre("0:stationary@10,20"));
    input.Move(0, {15, 20});
    input.Move(0, {30, 25});
    input.TakeSnapshot();
    EXPECT_THAT(Describe(input), ElementsAre("0:moved@30,25"));
    // Both moves merge into one, and the delta spans from the last snapshot: (30, 25) - (10, 20) =
    // (20, 5).
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{20, 5}));
    // A move to the position already held counts as no movement.
    input.Move(0, {30, 25});
    input.TakeSnapshot();
    EXPECT_THAT(Describe(input), ElementsAre("0:stationary@30,25"));
    input.Move(0, {40, 25});
    input.Release(0);
    input.TakeSnapshot();
    EXPECT_THAT(Describe(input), ElementsAre("0:ended@40,25"));
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{10, 0}));
    input.TakeSnapshot();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST(InputTest, EventsInjectedBeforeOneFrameAreSpreadSoThatNoPhaseIsLost) {
    Input input;
    input.Press(0, {1, 1});
    input.Move(0, {2, 2});
    input.Release(0);
    input.Press(0, {5, 5});
    input.Press(1, {9, 9});
    // Finger 0 has two touches queued, so the second one waits: frame one shows began, frame two
    // ended with the move folded in at (2, 2), frame three the new touch. Finger 1 is not held up
    // by that queue.
    input.TakeSnapshot();
    EXPECT_THAT(Describe(input), ElementsAre("0:began@1,1", "1:began@9,9"));
    input.TakeSnapshot();
    EXPECT_THAT(Describe(input), ElementsAre("0:ended@2,2", "1:stationary@9,9"));
    input.TakeSnapshot();
    // Finger 0 left the list when its first touch ended, so its new touch comes after finger 1.
    EXPECT_THAT(Describe(input), ElementsAre("1:stationary@9,9", "0:began@5,5"));
}

TEST(InputTest, InjectionOutOfOrderIsRefusedWithAnErrorNamingTheFinger) {
    LogCapture log;
    Input input;
    EXPECT_FALSE(input.Move(3, {1, 1}));
    EXPECT_FALSE(input.Release(3));
    EXPECT_TRUE(input.Press(3, {1, 1}));
    // Refused because of the press still waiting for a snapshot; the touch keeps (1, 1).
    EXPECT_FALSE(input.Press(3, {2, 2}));
    EXPECT_TRUE(input.IsDown(3));
    EXPECT_THAT(log.Lines(LogLevel::Error),
                ElementsAre("input: finger 3 moved while not down",
                            "input: finger 3 released while not down",
                            "input: finger 3 pressed while already down"));
    input.TakeSnapshot();
    EXPECT_THAT(Describe(input), ElementsAre("3:began@1,1"));
}

TEST(InputTest, MouseFollowsPressesAndMovesAndAccelerometerAndTypingAreTakenPerFrame) {
    Input input;
    EXPECT_EQ(input.Acceleration(), (Vector3{0, 0, -1}));
    input.SetMousePosition({7, 8});
    input.SetAcceleration({0.5f, -4, 0});
    input.TypeText("ab");
    input.PressKey(EditKey::Backspace);
    EXPECT_EQ(input.MousePosition(), (Vector3{}));
    input.TakeSnapshot();
    EXPECT_EQ(input.MousePosition(), (Vector3{7, 8, 0}));
    EXPECT_EQ(input.Acceleration(), (Vector3{0.5f, -4, 0}));
    EXPECT_THAT(input.TextEvents(), ElementsAre(TextEvent{"ab"}, TextEvent{EditKey::Backspace}));

    input.Press(0, {100, 200});
    input.TakeSnapshot();
    // A touch press moves the mouse too, replacing the (7, 8) set earlier.
    EXPECT_EQ(input.MousePosition(), (Vector3{100, 200, 0}));
    // Typed text belongs to one snapshot and is gone in the next.
    EXPECT_TRUE(input.TextEvents().empty());
    input.Move(0, {110, 190});
    input.TakeSnapshot();
    EXPECT_EQ(input.MousePosition(), (Vector3{110, 190, 0}));
}

}  // namespace
}  // namespace engine::testing
