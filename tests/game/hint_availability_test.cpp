/*
 * Tests how the hint control looks and what it tells the player when no advert can give a hint.
 * One fixture loads the control alone and checks dimming, polling and the message's timing. The
 * other adds a GameManager and store, so that a press first asks for an advert and then lets the
 * control explain the outcome. The recording advertising client decides whether an advert is ready
 * and how it ends, and the manual clock makes the two seconds exact to test.
 */
#include <gtest/gtest.h>

#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/store/stored_settings.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/recording_services.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_registration.h"
#include "game/game_manager.h"
#include "game/game_registration.h"
#include "game/hint_availability.h"
#include "sdk/recording_advertising.h"
#include "support/temp_dir.h"

namespace bimbop::testing {
namespace {

class HintAvailabilityTest : public ::testing::Test {
  protected:
    // The types must be registered before the loader meets their names. If the ASSERT fails,
    // GoogleTest skips the test body, so the helpers below may dereference what they find.
    void SetUp() override {
        engine::RegisterUiComponents(engine::ComponentRegistry::Instance());
        RegisterGameComponents({services.View(), advertising});
        // The message starts active in this scene, so finding it hidden after one frame shows that
        // the component hides it by itself.
        const engine::SceneLoadResult loaded = engine::SceneLoader::LoadFromString(world, R"(
          {"objects": [{"name": "Hint",
            "components": [{"type": "Image", "fields": {"color": [1, 0.6, 0.2, 0.8]}},
                           {"type": "HintAvailability", "fields": {"message": "Hint/Message"}}],
            "children": [{"name": "Message", "components": [
              {"type": "Text", "fields": {"text": "No video available right now"}}]}]}]})");
        ASSERT_TRUE(loaded.ok) << loaded.error;
    }

    float Alpha() const { return world.Find("Hint")->GetComponent<engine::Image>()->GetColor().a; }
    bool MessageShown() const { return world.Find("Hint/Message")->ActiveSelf(); }
    void Press() { world.Find("Hint")->GetComponent<HintAvailability>()->ExplainUnavailable(); }

    // Members are destroyed in reverse order, so the world and its components go before the
    // clients they were given.
    sdk::RecordingServices services;
    sdk::RecordingAdvertising advertising;
    engine::ManualClock clock;
    engine::World world{clock};
    engine::HeadlessLoop loop{world, clock};
};

TEST_F(HintAvailabilityTest, DimsWhileNoAdvertIsReadyAndExplainsAPressForTwoSeconds) {
    advertising.SetReady("rewardedVideo", false);
    loop.RunFrames(1);
    // Dimming multiplies the scene's own alpha: 0.8 * 0.45 = 0.36. Once an advert is ready,
    // exactly 0.8 must return.
    EXPECT_FLOAT_EQ(Alpha(), 0.8f * 0.45f);
    EXPECT_FALSE(MessageShown());

    Press();
    EXPECT_TRUE(MessageShown());
    // The checks sit on either side of two seconds: 1.9 is still inside, and 1.9 + 0.2 = 2.1 is
    // past the end.
    loop.RunFor(1.9);
    EXPECT_TRUE(MessageShown());
    loop.RunFor(0.2);
    EXPECT_FALSE(MessageShown());

    advertising.SetReady("rewardedVideo", true);
    loop.RunFor(1.0);
    EXPECT_FLOAT_EQ(Alpha(), 0.8f) << "the control asks again within a second";
    Press();
    EXPECT_FALSE(MessageShown()) << "with an advert ready the press goes to the advert alone";
}

// The hint control as the main scene builds it: its click asks the level manager for an
// advert, then lets the control explain a press that brings no hint.
class HintMessageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store is set before loading, so the GameManager has it from its first moment in the
        // world.
        world.SetStore(store.get());
        engine::RegisterUiComponents(engine::ComponentRegistry::Instance());
        RegisterGameComponents({services.View(), advertising});
        const engine::SceneLoadResult loaded = engine::SceneLoader::LoadFromString(world, R"(
          {"objects": [{"name": "Game", "components": [{"type": "GameManager"}]},
           {"name": "Hint",
            "components": [{"type": "Image"},
                           {"type": "HintAvailability", "fields": {"message": "Hint/Message",
                                                                   "messageText": "Hint/Message"}}],
            "children": [{"name": "Message", "active": false, "components": [
              {"type": "Text", "fields": {"text": "No video available right now"}}]}]}]})");
        ASSERT_TRUE(loaded.ok) << loaded.error;
        loop.RunFrames(1);
    }
    // The order matters: the manager's request settles how the advert ended, and the control then
    // explains that outcome. The other way round, it would speak before there was one.
    void Press() {
        world.Find("Game")->GetComponent<GameManager>()->WatchAdHint();
        world.Find("Hint")->GetComponent<HintAvailability>()->ExplainUnavailable();
    }
    bool MessageShown() const { return world.Find("Hint/Message")->ActiveSelf(); }
    std::string Message() const {
        return world.Find("Hint/Message")->GetComponent<engine::Text>()->GetText();
    }

    // The directory is declared before the store and the store before the world, so each outlives
    // what uses it.
    engine::testing::TempDir dir;
    std::unique_ptr<engine::StoredSettings> store = engine::StoredSettings::Open(dir.Path());
    sdk::RecordingServices services;
    sdk::RecordingAdvertising advertising;
    engine::ManualClock clock;
    engine::World world{clock};
    engine::HeadlessLoop loop{world, clock};
};

// One row of the table: the advert's state and the text expected after a press. The name becomes
// part of the test's name, so it must be unique and made of letters, digits and underscores.
struct HintPress {
    const char* name;
    bool ready;
    sdk::ShowResult result;
    const char* message;  // nullptr: none shows
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HintPress. Without it a failure would print the struct's raw bytes.
void PrintTo(const HintPress& press, std::ostream* out) {
    *out << press.name;
}

class HintPressTest : public HintMessageTest, public ::testing::WithParamInterface<HintPress> {};

TEST_P(HintPressTest, EveryPressThatGivesNoHintSaysWhyForTwoSeconds) {
    advertising.SetReady("rewardedVideo", GetParam().ready);
    advertising.SetNextResult(GetParam().result);
    // The second round shows that a press explains itself again after the first message has gone.
    // Readiness and result are set once, and both rounds expect the same outcome.
    for (int press = 0; press < 2; ++press) {
        Press();
        loop.RunFrames(1);
        if (GetParam().message == nullptr) {
            EXPECT_FALSE(MessageShown());
            continue;
        }
        EXPECT_TRUE(MessageShown());
        EXPECT_EQ(Message(), GetParam().message);
        // With the frame already run, 1.8 seconds stays under two and another 0.3 goes past it.
        loop.RunFor(1.8);
        EXPECT_TRUE(MessageShown());
        loop.RunFor(0.3);
        EXPECT_FALSE(MessageShown());
    }
}

// "none_ready" carries Finished on purpose of contrast with "finished": with no advert ready the
// result must not count. "skipped" expects a text that differs from the scene's, so the control
// has to rewrite the message.
INSTANTIATE_TEST_SUITE_P(
    Adverts, HintPressTest,
    ::testing::Values(
        HintPress{"none_ready", false, sdk::ShowResult::Finished, "No video available right now"},
        HintPress{"failed", true, sdk::ShowResult::Failed, "No video available right now"},
        HintPress{"skipped", true, sdk::ShowResult::Skipped,
                  "The hint comes only with the whole video"},
        HintPress{"finished", true, sdk::ShowResult::Finished, nullptr}),
    [](const ::testing::TestParamInfo<HintPress>& info) { return std::string(info.param.name); });

TEST_F(HintAvailabilityTest, GoesOnPollingAfterItsImageIsDestroyed) {
    // The first frame lets the control run with its image present, so that the loss happens while
    // it is in use.
    loop.RunFrames(1);
    world.Destroy(world.Find("Hint")->GetComponent<engine::Image>());
    loop.RunFrames(1);
    // Guards the test itself: if the image were still there, the rest would pass without proving
    // anything.
    ASSERT_EQ(world.Find("Hint")->GetComponent<engine::Image>(), nullptr);
    advertising.SetReady("rewardedVideo", false);
    // Longer than the one second within which the control asks again, so it polls at least once
    // without an image before the press.
    loop.RunFor(1.5);
    Press();
    EXPECT_TRUE(MessageShown()) << "the control still works without its image";
}

}  // namespace
}  // namespace bimbop::testing
