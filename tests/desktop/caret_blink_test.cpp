/*
 * Checks when a text caret is lit, first as a function of the seconds since its blink began, then
 * through the timer that decides when a blink begins. Follow tells the timer the focused field and
 * the time, Restart reports a keystroke, and At reads the state. Times are passed in, so nothing
 * waits for a real clock.
 */
#include "app/desktop/caret_blink.h"

#include <gtest/gtest.h>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/time/clock.h"

namespace app::desktop {
namespace {

using std::chrono::milliseconds;

TEST(CaretBlinkTest, OnHalfASecondThenOffHalfASecond) {
    struct Case {
        double seconds;
        bool on;
        double toChange;
    };
    // A cycle lasts one second and changes exactly on the half: 0.5 is already off, and 1.75 is
    // off with 0.25 left. A negative time gives the same as 0.
    const Case cases[] = {
        {0.0, true, 0.5}, {0.2, true, 0.3},    {0.5, false, 0.5}, {0.99, false, 0.01},
        {1.0, true, 0.5}, {1.75, false, 0.25}, {-3.0, true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const CaretBlink blink = BlinkAt(c.seconds);
        EXPECT_EQ(blink.on, c.on);
        EXPECT_NEAR(blink.secondsToChange, c.toChange, 1e-9);
    }
}

// The blink starts over, on, at a keystroke and when the focus or the field's text changes;
// a frame with nothing new keeps it going.
TEST(CaretBlinkTest, StartsOverOnAtKeystrokesAndFocusChanges) {
    engine::ManualClock clock;
    engine::World world(clock);
    auto* first = world.CreateObject("First")->AddComponent<engine::InputField>();
    auto* second = world.CreateObject("Second")->AddComponent<engine::InputField>();
    const CaretTimer::Clock::time_point start{};
    CaretTimer timer;
    timer.Follow(first, start);
    ASSERT_TRUE(timer.At(start).on);

    struct Step {
        const char* name;
        int atMilliseconds;
        const engine::InputField* focused;
        const char* text;  // typed into `first` before the step, or nullptr
        bool keystroke;
        bool on;
    };
    // The steps build on each other. Losing the focus at 2600 restarts the blink, as 700 ms after
    // 1900 it would be off; so does regaining it at 3100, as 500 ms after 2600 it would be off
    // again.
    const Step steps[] = {
        {"the same field, nothing new: off after half a second", 600, first, nullptr, false, false},
        {"a keystroke: on again", 700, first, nullptr, true, true},
        {"half a second after it: off", 1250, first, nullptr, false, false},
        {"the text changed (a script cleared it): on", 1300, first, "x", false, true},
        {"off again", 1850, first, nullptr, false, false},
        {"another field selected: on", 1900, second, nullptr, false, true},
        {"still on 0.4 s later", 2300, second, nullptr, false, true},
        {"no field for a while", 2600, nullptr, nullptr, false, true},
        {"then the first field again: on", 3100, first, nullptr, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const auto now = start + milliseconds(step.atMilliseconds);
        if (step.text != nullptr) {
            first->SetText(step.text);
        }
        if (step.keystroke) {
            timer.Restart(now);
        }
        // Follow comes after the text change and before At, since it is what notices a new field
        // or text.
        timer.Follow(step.focused, now);
        EXPECT_EQ(timer.At(now).on, step.on);
    }
}

}  // namespace
}  // namespace app::desktop
