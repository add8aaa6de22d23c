/*
 * Checks how the hint control looks and answers a press as rewarded adverts come and go. The
 * fixture loads a one-object scene from JSON into a world on a manual clock, with a recording
 * advertising client whose readiness the tests set by hand. A test changes the readiness, runs the
 * loop so that the component asks again, then reads the image's alpha and the message object's
 * active flag.
 */
#include <gtest/gtest.h>

#include "engine/core/headless_loop.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/clock.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_registration.h"
#include "game/game_registration.h"
#include "game/hint_availability.h"
#include "sdk/recording_advertising.h"
#include "sdk/recording_services.h"

namespace bimbop::testing {
namespace {

class HintAvailabilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both registrations must come before the load, since the scene names its component types
        // as text and the registry has to know them by then.
        engine::RegisterUiComponents(engine::ComponentRegistry::Instance());
        RegisterGameComponents({services.View(), advertising});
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

    sdk::RecordingServices services;
    sdk::RecordingAdvertising advertising;
    // Declared before the world and the loop, which take it by reference, so that it outlives
    // both.
    engine::ManualClock clock;
    engine::World world{clock};
    engine::HeadlessLoop loop{world, clock};
};

TEST_F(HintAvailabilityTest, DimsWhileNoAdvertIsReadyAndExplainsAPressForTwoSeconds) {
    advertising.SetReady("rewardedVideo", false);
    loop.RunFrames(1);
    // Dimming multiplies the scene's own alpha, 0.8 * 0.45 = 0.36, instead of replacing it.
    EXPECT_FLOAT_EQ(Alpha(), 0.8f * 0.45f);
    EXPECT_FALSE(MessageShown());

    Press();
    EXPECT_TRUE(MessageShown());
    // The checks at 1.9 and 2.1 seconds straddle the two-second message time.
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

TEST_F(HintAvailabilityTest, GoesOnPollingAfterItsImageIsDestroyed) {
    loop.RunFrames(1);
    world.Destroy(world.Find("Hint")->GetComponent<engine::Image>());
    loop.RunFrames(1);
    ASSERT_EQ(world.Find("Hint")->GetComponent<engine::Image>(), nullptr);
    advertising.SetReady("rewardedVideo", false);
    // Longer than the one-second polling interval, so the lost readiness is noticed with the image
    // already gone.
    loop.RunFor(1.5);
    Press();
    EXPECT_TRUE(MessageShown()) << "the control still works without its image";
}

}  // namespace
}  // namespace bimbop::testing
