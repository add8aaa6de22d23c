/*
 * Plays rewarded-video shows in a headless runtime and checks loading, countdown, closing, failure
 * and how the advert shares the screen with the game. The usual path is to initialise the SDK, run
 * the clock past the one-second load, call Show and tap named parts of the advert canvas. Results
 * arrive through a later frame, so a test runs the loop after a show ends before it expects an
 * entry in `results`. Time moves only when the loop runs, and a tap itself takes two frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "../engine/input/screen_guard.h"
#include "engine/input/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "in_game_advert_harness.h"
#include "sdk/in_game_advert/advert_view.h"

namespace sdk::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(InGameAdvertisingTest, LoadsForASecondThenFinishesAfterTheCountdownAndLoadsAgain) {
    AdvertHarness h;
    EXPECT_FALSE(h.ads.IsReady("rewardedVideo"));
    h.ads.Initialize("3715829");
    // Loading takes one second: 0.9 s falls short of it and 0.9 + 0.2 = 1.1 s is past it.
    h.loop.RunFor(0.9);
    EXPECT_FALSE(h.ads.IsReady("rewardedVideo"));
    h.loop.RunFor(0.2);
    EXPECT_TRUE(h.ads.IsReady("rewardedVideo"));
    EXPECT_FALSE(h.ads.IsReady("interstitial"));

    h.Show();
    ASSERT_TRUE(h.AdvertShown());
    EXPECT_FALSE(h.ads.IsReady("rewardedVideo"));
    EXPECT_EQ(h.Countdown(), "Reward in 5");
    h.loop.RunFor(4.5);
    // The remaining time is rounded up: after 4.5 of 5 seconds the 0.5 s left show as 1, and 5.1 s
    // is past the end.
    EXPECT_EQ(h.Countdown(), "Reward in 1");
    h.loop.RunFor(0.6);
    EXPECT_EQ(h.Countdown(), "Reward earned");
    // The tap runs one frame for the press and one for the release. The click is handled in the
    // second, so its result needs the frame run further down.
    h.TapAdvert("Close");
    EXPECT_THAT(h.results, IsEmpty()) << "the result waits for the next frame";
    EXPECT_FALSE(h.AdvertShown());
    h.loop.RunFrames(1);
    EXPECT_THAT(h.results, ElementsAre(ShowResult::Finished));

    // The show lasted over five seconds and yet nothing is ready, so the next load starts when the
    // advert closes, not when it opens.
    EXPECT_FALSE(h.ads.IsReady("rewardedVideo"));
    h.loop.RunFor(0.9);
    EXPECT_FALSE(h.ads.IsReady("rewardedVideo"));
    h.loop.RunFor(0.2);
    EXPECT_TRUE(h.ads.IsReady("rewardedVideo"));
    // Long enough for a repeated result to turn up if the closed advert were still counting.
    h.loop.RunFor(10);
    EXPECT_THAT(h.results, ElementsAre(ShowResult::Finished));
}

TEST(InGameAdvertisingTest, AnEarlyCloseAsksFirstAndSkipsOnlyWhenConfirmed) {
    AdvertHarness h;
    h.ads.Initialize("3715829");
    h.loop.RunFor(1.1);
    h.Show();
    h.loop.RunFor(1.5);
    EXPECT_FALSE(h.Part("Confirm")->ActiveInHierarchy());

    h.TapAdvert("Close");
    ASSERT_TRUE(h.Part("Confirm")->ActiveInHierarchy());
    EXPECT_EQ(h.Part("Confirm/Question")->GetComponent<engine::Text>()->GetText(),
              "Close the video? You will lose the reward.");
    // The countdown waits while the question is open.
    h.loop.RunFor(10);
    // About 1.5 s had been watched when the question opened. The 3.5 s left round up to 4, and the
    // 10 s spent on the question do not count.
    EXPECT_EQ(h.Countdown(), "Reward in 4");
    EXPECT_THAT(h.results, IsEmpty());

    // Only this second tap ends the show; the first one on Close merely opened the question.
    h.TapAdvert("Confirm/CloseVideo");
    h.loop.RunFrames(1);
    EXPECT_THAT(h.results, ElementsAre(ShowResult::Skipped));
    EXPECT_FALSE(h.AdvertShown());
}

TEST(InGameAdvertisingTest, KeepWatchingResumesTheCountdownUntilTheAdvertFinishes) {
    AdvertHarness h;
    h.ads.Initialize("3715829");
    h.loop.RunFor(1.1);
    h.Show();
    h.loop.RunFor(1.5);
    h.TapAdvert("Close");
    h.loop.RunFor(3);
    h.TapAdvert("Confirm/KeepWatching");
    EXPECT_FALSE(h.Part("Confirm")->ActiveInHierarchy());
    EXPECT_EQ(h.Countdown(), "Reward in 4");

    // Still early: closing asks again, and keep watching a second time.
    h.loop.RunFor(2);
    h.TapAdvert("Close");
    EXPECT_TRUE(h.Part("Confirm")->ActiveInHierarchy());
    h.TapAdvert("Confirm/KeepWatching");
    // Watched time adds up to 1.5 + 2 + 1.6 = 5.1 s, just past the five seconds. The 3 s spent on
    // the first question are not part of it.
    h.loop.RunFor(1.6);
    EXPECT_EQ(h.Countdown(), "Reward earned");
    h.TapAdvert("Close");
    h.loop.RunFrames(1);
    EXPECT_THAT(h.results, ElementsAre(ShowResult::Finished));
    EXPECT_FALSE(h.AdvertShown());
}

// One way for Show to fail. `wait` is the time in seconds run before asking, and `ready` is what
// IsReady must answer then. The two outcomes are listed apart because a placement can be ready and
// its show still fail, as in the Fail case.
struct FailureCase {
    const char* name;
    AdvertMode mode;
    bool initialise;
    double wait;
    const char* placement;
    bool ready;
    // A part of the expected warning, which tells the causes apart, since the result is Failed in
    // every case.
    const char* warning;
};

class AdvertFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(AdvertFailureTest, FailsAtTheNextFrameWithoutShowingAnything) {
    const FailureCase& c = GetParam();
    AdvertHarness h({.mode = c.mode});
    if (c.initialise) {
        h.ads.Initialize("3715829");
    }
    h.loop.RunFor(c.wait);
    EXPECT_EQ(h.ads.IsReady(c.placement), c.ready);

    h.Show(c.placement);
    // Show must not call back from inside itself: even an immediate failure is delivered by the
    // next frame.
    EXPECT_THAT(h.results, IsEmpty());
    h.loop.RunFrames(1);
    EXPECT_THAT(h.results, ElementsAre(ShowResult::Failed));
    EXPECT_FALSE(h.AdvertShown());
    EXPECT_TRUE(h.log.Contains(engine::LogLevel::Warning, c.warning));
    // In the StillLoading case the load completes during these 3 s; the failed show must neither
    // start late nor report twice.
    h.loop.RunFor(3);
    EXPECT_THAT(h.results, ElementsAre(ShowResult::Failed));
}

// The Off case waits 60 s to show that no load is running, however long one waits. The last
// argument turns each case name into part of the test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Adverts, AdvertFailureTest,
    ::testing::Values(FailureCase{"StillLoading", AdvertMode::On, true, 0.5, "rewardedVideo", false,
                                  "the placement is still loading"},
                      FailureCase{"NotInitialised", AdvertMode::On, false, 2, "rewardedVideo",
                                  false, "the SDK is not initialised"},
                      FailureCase{"OtherPlacement", AdvertMode::On, true, 2, "banner", false,
                                  "no such placement"},
                      FailureCase{"Off", AdvertMode::Off, true, 60, "rewardedVideo", false,
                                  "adverts are off"},
                      FailureCase{"Fail", AdvertMode::Fail, true, 2, "rewardedVideo", true,
                                  "failed to play (adverts are set to fail)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InGameAdvertisingTest, AFailingModeLoadsAgainAfterEachShow) {
    AdvertHarness h({.mode = AdvertMode::Fail});
    h.ads.Initialize("3715829");
    h.loop.RunFor(1.1);
    h.Show();
    // The failed show uses up the loaded placement, so a fresh one-second load has to pass before
    // it is ready again.
    EXPECT_FALSE(h.ads.IsReady("rewardedVideo"));
    h.loop.RunFor(1.1);
    EXPECT_TRUE(h.ads.IsReady("rewardedVideo"));
}

// A game canvas with its own event system and a full-screen button, and a second one made
// while the advert is up (as a scene load would): neither may take a press meant for the
// advert, and the advert must stay reachable.
TEST(InGameAdvertisingTest, TheAdvertCoversTheGameAndItsControlsAreLargeEnough) {
    AdvertHarness h;
    engine::World& world = h.runtime.GetWorld();
    int gamePresses = 0;
    const auto addGameCanvas = [&](const std::string& name) {
        engine::SceneObject* canvas = world.CreateObject(name);
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* button = world.CreateObject("Button", canvas);
        // Larger than the screen, so a tap anywhere that the advert lets through is counted in
        // `gamePresses`.
        button->AddComponent<engine::Image>()->SetSize({5000, 5000});
        button->AddComponent<engine::Button>()->AddClickListener([&] { ++gamePresses; });
    };
    world.CreateObject("Events")->AddComponent<engine::EventSystem>();
    addGameCanvas("GameCanvas");
    h.ads.Initialize("3715829");
    h.loop.RunFor(1.1);
    h.Show();
    addGameCanvas("LateCanvas");
    h.loop.RunFrames(1);

    // Background, Title and Confirm/Box have no button of their own, yet they must still stop the
    // press from reaching the game below.
    h.TapAdvert("Background");
    h.TapAdvert("Title");
    h.TapAdvert("Close");
    EXPECT_TRUE(h.Part("Confirm")->ActiveInHierarchy());
    h.TapAdvert("Confirm/Box");
    h.TapAdvert("Confirm/KeepWatching");
    EXPECT_EQ(gamePresses, 0);
    // This aims at the game button's own centre, but the advert lies over that point and takes the
    // press.
    h.Tap("GameCanvas/Button");
    EXPECT_EQ(gamePresses, 0);

    std::set<std::string> controls;
    // The argument true includes inactive objects. The question is closed again by now, and
    // without it CloseVideo and KeepWatching would be missing from the set.
    for (const engine::Button* button :
         world.Find(kAdvertPath)->GetComponentsInChildren<engine::Button>(true)) {
        controls.insert(button->Object().Name());
        const engine::Vector2 size = button->Object().GetComponent<engine::Image>()->Size();
        EXPECT_GE(size.x, 120) << button->Object().Path();
        EXPECT_GE(size.y, 120) << button->Object().Path();
    }
    EXPECT_EQ(controls, (std::set<std::string>{"Close", "CloseVideo", "KeepWatching"}));

    h.loop.RunFor(5);
    h.TapAdvert("Close");
    h.loop.RunFrames(1);
    EXPECT_THAT(h.results, ElementsAre(ShowResult::Finished));
    h.Tap("GameCanvas/Button");
    // Two full-screen game buttons lie under this tap, but a press goes to one of them only, hence
    // 1 and not 2.
    EXPECT_EQ(gamePresses, 1) << "once the advert is gone the game takes presses again";
}

// On a landscape window the whole layout is fitted to the height, and the close control
// stays in the top right corner of the screen.
TEST(InGameAdvertisingTest, TheCloseControlStaysInTheScreensTopRightCorner) {
    // Declared before the harness, so the runtime is built with this screen size and is gone
    // before the guard is.
    engine::testing::ScreenGuard screen(1280, 720);
    AdvertHarness h;
    h.ads.Initialize("3715829");
    h.loop.RunFor(1.1);
    h.Show();
    h.loop.RunFrames(1);

    const engine::Vector2 close = h.runtime.GetInput().MainCamera().WorldToScreen(
        h.Part("Close")->GetTransform().Position().XY());
    // The centre of Close must lie within 120 pixels of both edges: x between 1160 and 1280, y
    // between 600 and 720, with y growing upwards.
    EXPECT_GT(close.x, 1280 - 120);
    EXPECT_LT(close.x, 1280);
    EXPECT_GT(close.y, 720 - 120);
    EXPECT_LT(close.y, 720);
    h.loop.RunFor(5.1);
    // Reaching the control by tap proves that it is usable there, not merely placed there. The
    // countdown is over, so no question comes up.
    h.TapAdvert("Close");
    h.loop.RunFrames(1);
    EXPECT_THAT(h.results, ElementsAre(ShowResult::Finished));
}

TEST(InGameAdvertisingTest, EveryShowEndsWithExactlyOneResult) {
    AdvertHarness h;
    h.ads.Initialize("3715829");
    h.loop.RunFor(1.1);
    h.Show();
    // The first show keeps the screen, so the second is turned down and its Failed arrives before
    // the first has any result.
    h.Show();
    h.loop.RunFrames(1);
    EXPECT_THAT(h.results, ElementsAre(ShowResult::Failed)) << "the second show, at once";

    // Removing the advert from outside ends its show.
    h.runtime.GetWorld().Destroy(h.runtime.GetWorld().Find(kAdvertPath));
    h.loop.RunFrames(2);
    EXPECT_THAT(h.results, ElementsAre(ShowResult::Failed, ShowResult::Failed));
    // Removal from outside also starts a new load, which is ready after the usual second.
    h.loop.RunFor(1.1);
    ASSERT_TRUE(h.ads.IsReady("rewardedVideo"));

    // A show still on the screen when the SDK goes ends as failed, and its advert goes too.
    auto gone = std::make_unique<InGameAdvertising>(h.runtime.GetWorld());
    gone->Initialize("3715829");
    h.loop.RunFor(1.1);
    gone->Show("rewardedVideo", {[&](ShowResult result) { h.results.push_back(result); }});
    ASSERT_NE(gone->ShownAdvert(), nullptr);
    // A handle can be tested after its object is destroyed, when it reads as false; a plain
    // pointer would dangle.
    const engine::Handle<engine::SceneObject> advert = gone->ShownAdvert()->Object().GetHandle();
    gone.reset();
    h.loop.RunFrames(2);
    // The third Failed arrives although the SDK object is already gone, so delivery must not
    // depend on it.
    EXPECT_THAT(h.results, ElementsAre(ShowResult::Failed, ShowResult::Failed, ShowResult::Failed));
    EXPECT_FALSE(advert);
}

TEST(InGameAdvertisingTest, ModeNamesReadBack) {
    for (const AdvertMode mode : {AdvertMode::On, AdvertMode::Off, AdvertMode::Fail}) {
        EXPECT_EQ(AdvertModeFromName(AdvertModeName(mode)), mode);
    }
    // The match is exact: the text of a mode differs from its enumerator name, and an unknown or
    // empty name gives no mode instead of a default.
    EXPECT_EQ(AdvertModeFromName("Off"), std::nullopt);
    EXPECT_EQ(AdvertModeFromName(""), std::nullopt);
}

}  // namespace
}  // namespace sdk::testing
