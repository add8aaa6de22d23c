/*
 * Feeds hand-built SDL events to the desktop input handlers and checks what the engine makes of
 * them. Pointer and shake events end up in an engine::Input, whose touches and acceleration are
 * read after TakeSnapshot, so a test sends its events first, then takes the snapshot, then looks.
 * Steering keys act on a World instead: a fixture builds a level with a movable piece, runs frames
 * on a manual clock and judges a key by how far the piece went.
 */
#include <gtest/gtest.h>

#include "app/desktop/pointer_input.h"
#include "app/desktop/shake_input.h"
#include "app/desktop/steering_keys.h"
#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/runtime/engine_runtime.h"
#include "engine/ui/event_trigger.h"

namespace app::desktop {
namespace {

using engine::TouchPhase;
using engine::Vector2;

// `which` tells the mouse the event came from. The default 0 passes for an ordinary mouse, while
// SDL_TOUCH_MOUSEID marks one that SDL derives from a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// SDL reports the new position and the step since the last motion separately. Nothing here makes
// the two agree, so a test has to pass a matching pair itself.
SDL_Event MouseMotion(int x, int y, int dx, int dy, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not in points as for the
// mouse, so 0.5 is the middle at any window size.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.repeat = repeat;
    return event;
}

// A 540 x 960 point window on a display with two pixels per point.
constexpr ScreenMapping kDoubleDensity{{540, 960}, {1080, 1920}};

TEST(PointerInputTest, MouseAndFingersBecomeTouchesInDrawablePixelsWithYUp) {
    engine::Input input;
    PointerInput pointers(input);
    pointers.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 60), kDoubleDensity);
    pointers.Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), kDoubleDensity);
    input.TakeSnapshot();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    // The mouse's 100, 60 points double to 200, 120 pixels, and y is turned over: 1920 - 120 =
    // 1800. The finger's fractions scale by the drawable size: 0.5 * 1080 = 540, and 0.25 * 1920 =
    // 480 from the top is 1440 from the bottom. Its id is the engine's own 1, not SDL's 77.
    EXPECT_EQ(input.GetTouch(0).position, (Vector2{200, 1920 - 120}));
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    EXPECT_EQ(input.GetTouch(1).position, (Vector2{540, 1440}));

    pointers.Handle(MouseMotion(110, 60, 10, 0), kDoubleDensity);
    // The lifted finger must still be listed in the next snapshot, with the phase Ended, or the
    // game would miss the release.
    pointers.Handle(Finger(SDL_FINGERUP, 77, 0.5f, 0.25f), kDoubleDensity);
    input.TakeSnapshot();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).position, (Vector2{220, 1800}));
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Ended);

    pointers.Handle(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 60), kDoubleDensity);
    input.TakeSnapshot();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(pointers.AnyDown());
}

// A touch screen sends each finger twice: as a finger and as a mouse that SDL makes up for
// it. Only the finger counts, or one tap would press twice.
TEST(PointerInputTest, IgnoresTheMouseThatSdlMakesUpFromATouch) {
    engine::Input input;
    PointerInput pointers(input);
    pointers.Handle(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), kDoubleDensity);
    pointers.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 270, 480, SDL_TOUCH_MOUSEID),
                    kDoubleDensity);
    // This one comes from an ordinary mouse, so it is the button and not the source that keeps it
    // from becoming a touch.
    pointers.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 270, 480), kDoubleDensity);
    input.TakeSnapshot();
    EXPECT_EQ(input.TouchCount(), 1);
}

TEST(PointerInputTest, ReleaseAllLiftsEveryPointerSoNoneSticks) {
    engine::Input input;
    PointerInput pointers(input);
    pointers.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10), kDoubleDensity);
    pointers.Handle(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), kDoubleDensity);
    pointers.ReleaseAll();
    EXPECT_FALSE(pointers.AnyDown());
    // IsDown is asked without a new snapshot, so the release has to reach the input at once. Id 0
    // was the mouse and id 1 the finger.
    EXPECT_FALSE(input.IsDown(0));
    EXPECT_FALSE(input.IsDown(1));
    pointers.Handle(Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f), kDoubleDensity);
    EXPECT_TRUE(input.IsDown(0)) << "the freed id is taken again";
}

// The shake detector sees a shake when a reading is 3.5 g or more away from its slowly
// following average, which starts at the device at rest. The frame takes the reading in.
float DistanceFromRest(engine::Input& input) {
    input.TakeSnapshot();
    return (input.Acceleration() - ShakeInput::kAtRest).Length();
}

TEST(ShakeInputTest, TheSKeyJoltsForAFewFramesUnlessTextIsBeingTyped) {
    engine::Input input;
    ShakeInput shake(input);
    // One pixel per point, so the mouse steps in the events need no conversion to be read as
    // pixels.
    const ScreenMapping mapping{{540, 960}, {540, 960}};
    shake.Handle(Key(SDL_KEYDOWN, SDLK_s), mapping, /*typing=*/true);
    shake.BeginFrame(1.0f / 60);
    EXPECT_EQ(DistanceFromRest(input), 0);

    shake.Handle(Key(SDL_KEYDOWN, SDLK_s), mapping, /*typing=*/false);
    for (int frame = 0; frame < ShakeInput::kJoltFrames; ++frame) {
        // Active is asked before BeginFrame, since that call uses up one frame of the jolt. After
        // the loop it takes one more BeginFrame to bring the reading back to rest.
        EXPECT_TRUE(shake.Active());
        shake.BeginFrame(1.0f / 60);
        // The factor leaves room for an average that has already moved a sixtieth of the way to
        // the reading: 3.5 * 60 / 59 is about 3.56, and 59/60 of that is still 3.5.
        EXPECT_GE(DistanceFromRest(input), 3.5f * 60 / 59) << "frame " << frame;
    }
    shake.BeginFrame(1.0f / 60);
    EXPECT_EQ(DistanceFromRest(input), 0);
    EXPECT_FALSE(shake.Active());
}

TEST(ShakeInputTest, AHardMouseFlickWithTheRightButtonReadsAsAShakeAndASlowDragDoesNot) {
    engine::Input input;
    ShakeInput shake(input);
    const ScreenMapping mapping{{540, 960}, {540, 960}};
    // Twice the step that counts as a shake further down, so only the missing button can explain
    // the rest reading.
    shake.Handle(MouseMotion(300, 300, 200, 0), mapping, false);
    shake.BeginFrame(1.0f / 60);
    EXPECT_EQ(DistanceFromRest(input), 0) << "no button, no shake";

    shake.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 300, 300), mapping, false);
    // Each motion gets its own frame of 1/60 s, which makes the step a speed: 10 pixels are 600 a
    // second and 100 pixels are 6000. The limit lies between the two.
    shake.Handle(MouseMotion(310, 300, 10, 0), mapping, false);
    shake.BeginFrame(1.0f / 60);
    EXPECT_LT(DistanceFromRest(input), 3.5f) << "10 pixels a frame";
    shake.Handle(MouseMotion(410, 300, 100, 0), mapping, false);
    shake.BeginFrame(1.0f / 60);
    EXPECT_GT(DistanceFromRest(input), 3.5f) << "100 pixels a frame";
    EXPECT_GT(input.Acceleration().x, 0) << "in the direction of the flick";

    shake.Handle(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 410, 300), mapping, false);
    shake.BeginFrame(1.0f / 60);
    EXPECT_EQ(DistanceFromRest(input), 0);
}

// Builds a small level to steer: a control_moves component on `level` moves the child `piece`. The
// keys are given the World alone and have to find the component in it.
class SteeringKeysTest : public ::testing::Test {
  protected:
    SteeringKeysTest() {
        engine::World& world = runtime.GetWorld();
        level = world.CreateObject("Level");
        piece = world.CreateObject("Piece", level);
        puzzle = level->AddComponent<bimbop::control_moves>();
        puzzle->moving_obj = piece->GetHandle();
        // Whatever the world does in its first frame lies outside what MoveOver measures later.
        loop.RunFrames(1);
    }

    // Measures from where the piece stands now, so several calls in one test don't add up.
    Vector2 MoveOver(int frames) {
        const Vector2 before = piece->GetTransform().Position().XY();
        loop.RunFrames(frames);
        return piece->GetTransform().Position().XY() - before;
    }

    // The order matters: the runtime is built from the clock, and the loop and the keys from the
    // runtime's world.
    engine::ManualClock clock;
    engine::EngineRuntime runtime{clock};
    engine::HeadlessLoop loop{runtime.GetWorld(), clock};
    engine::SceneObject* level = nullptr;
    engine::SceneObject* piece = nullptr;
    bimbop::control_moves* puzzle = nullptr;
    SteeringKeys keys{runtime.GetWorld()};
};

TEST_F(SteeringKeysTest, ArrowsHoldTheirDirectionAndReleasingOneGoesBackToTheOtherHeld) {
    keys.Handle(Key(SDL_KEYDOWN, SDLK_RIGHT));
    const Vector2 right = MoveOver(6);
    EXPECT_GT(right.x, 0);
    EXPECT_EQ(right.y, 0);

    keys.Handle(Key(SDL_KEYDOWN, SDLK_UP));
    // A held key goes on sending key-downs. The single key-up below must still end the press, or
    // the piece would keep going up.
    keys.Handle(Key(SDL_KEYDOWN, SDLK_UP, /*repeat=*/1));
    const Vector2 up = MoveOver(6);
    // Right is still held here, so x would change if the directions added up. The arrow pressed
    // last steers alone.
    EXPECT_EQ(up.x, 0);
    EXPECT_GT(up.y, 0);

    keys.Handle(Key(SDL_KEYUP, SDLK_UP));
    EXPECT_GT(MoveOver(6).x, 0) << "right is still held";

    keys.Handle(Key(SDL_KEYUP, SDLK_RIGHT));
    EXPECT_EQ(MoveOver(6), (Vector2{}));
    EXPECT_FALSE(keys.Active());
}

// A mirror maze: its on-screen ◀ steers right. The left arrow holds that control, twist
// and all, and lets go of it when released.
TEST_F(SteeringKeysTest, ArrowsHoldTheLevelsOwnControls) {
    engine::SceneObject* controls = runtime.GetWorld().CreateObject("Controls", level);
    auto* mirrored =
        runtime.GetWorld().CreateObject("Left", controls)->AddComponent<engine::EventTrigger>();
    mirrored->AddListener(engine::PointerEventType::Down, [this](const engine::PointerEventData&) {
        puzzle->ClickedObject("right");
    });
    mirrored->AddListener(engine::PointerEventType::Up,
                          [this](const engine::PointerEventData&) { puzzle->UnClickedObject(); });
    loop.RunFrames(1);

    keys.Handle(Key(SDL_KEYDOWN, SDLK_LEFT));
    EXPECT_GT(MoveOver(6).x, 0) << "the level's left control steers right";
    // Left stays down while Up takes over, so its control must be let go in between and pressed
    // again once Up is released.
    keys.Handle(Key(SDL_KEYDOWN, SDLK_UP));
    const Vector2 up = MoveOver(6);
    EXPECT_EQ(up.x, 0) << "no Up control: the arrow's own direction";
    EXPECT_GT(up.y, 0);
    keys.Handle(Key(SDL_KEYUP, SDLK_UP));
    EXPECT_GT(MoveOver(6).x, 0) << "back to the control of the arrow still held";
    keys.Handle(Key(SDL_KEYUP, SDLK_LEFT));
    EXPECT_EQ(MoveOver(6), (Vector2{}));
}

TEST_F(SteeringKeysTest, ALevelThatIsNotShownIsNotSteered) {
    level->SetActive(false);
    keys.Handle(Key(SDL_KEYDOWN, SDLK_LEFT));
    // The level is shown again before measuring, so a still piece means that the earlier key press
    // was ignored, not merely that a hidden level stands still.
    level->SetActive(true);
    EXPECT_EQ(MoveOver(6), (Vector2{}));
}

}  // namespace
}  // namespace app::desktop
