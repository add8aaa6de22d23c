/*
 * Plays the hint flow with the in-game advert, from a tap on the hint control to the hint and its
 * panel opening or staying shut. The tap reaches WatchAdHint through the button's listener, the
 * harness shows the advert, and the way the advert is closed decides the outcome. Each test must
 * initialise the adverts and run the loop for about a second before a tap shows one. A last frame
 * is run before the results are checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bimbop/engine/store/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_manager.h"
#include "game/hint_reference_object.h"
#include "sdk/in_game_advert_harness.h"
#include "support/temp_dir.h"

namespace bimbop::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The level manager over one level, its hint and the hint panel, with a hint control bound to
// WatchAdHint, paying with the in-game advert. The game tracker is left out: "Ads_Watched"
// through it is the hint tests' concern, with the recording SDK.
class HintWithInGameAdvertTest : public ::testing::Test {
  protected:
    HintWithInGameAdvertTest() {
        engine::World& world = ads.runtime.GetWorld();
        world.SetStore(store.get());
        // Stays open until the constructor returns, so the manager's levels, panel and label are
        // assigned while the batch is still in force.
        engine::World::Batch batch(world);
        world.CreateObject("Events")->AddComponent<engine::EventSystem>();
        engine::SceneObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* label = world.CreateObject("LevelLabel", canvas)->AddComponent<engine::Text>();
        hintPanel = world.CreateObject("HintPanel", canvas);
        hintPanel->SetActive(false);
        engine::SceneObject* level = world.CreateObject("Level1");
        levelHint = world.CreateObject("Hint", level);
        levelHint->SetActive(false);
        level->AddComponent<HintReferNceObject>()->hintObject = levelHint->GetHandle();

        manager = world.CreateObject("Game")->AddComponent<GameManager>(ads.ads);
        manager->levels = {level->GetHandle()};
        manager->hintObject = hintPanel->GetHandle();
        manager->levelText = engine::MakeHandle(label);

        engine::SceneObject* hint = world.CreateObject("Hint", canvas);
        hint->GetTransform().SetLocalPosition({0, -700, 0});
        hint->AddComponent<engine::Image>()->SetSize({300, 150});
        hint->AddComponent<engine::Button>()->AddClickListener([this] { manager->WatchAdHint(); });
    }

    // Keeps the order of the log and takes in any Info line that starts with "Ad ", so an exact
    // match on the result also shows that no second outcome was logged.
    std::vector<std::string> AdLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : ads.log.Lines(engine::LogLevel::Info)) {
            if (line.starts_with("Ad ")) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // The order of these members matters: the store opens inside this folder, and the world in ads
    // holds a plain pointer to the store. Destruction runs backwards, so ads goes first and the
    // folder last.
    engine::testing::TempDir dataDir;
    std::unique_ptr<engine::StoredSettings> store = engine::StoredSettings::Open(dataDir.Path());
    sdk::testing::AdvertHarness ads;
    GameManager* manager = nullptr;
    engine::SceneObject* hintPanel = nullptr;
    engine::SceneObject* levelHint = nullptr;
};

TEST_F(HintWithInGameAdvertTest, AWatchedAdvertOpensTheHint) {
    ads.ads.Initialize(BIMBOP_ADS_GAME_ID);
    ads.Tap("Canvas/Hint");
    EXPECT_FALSE(ads.AdvertShown()) << "nothing is shown while the advert loads";

    ads.loop.RunFor(1);
    ads.Tap("Canvas/Hint");
    ASSERT_TRUE(ads.AdvertShown());
    // After five seconds a single tap on Close ends the advert as finished, with no confirmation.
    ads.loop.RunFor(5);
    ads.TapAdvert("Close");
    ads.loop.RunFrames(1);

    EXPECT_THAT(AdLines(), ElementsAre("Ad Finished. Rewarding player..."));
    EXPECT_TRUE(levelHint->ActiveSelf());
    EXPECT_TRUE(hintPanel->ActiveSelf());
    EXPECT_EQ(manager->hintuse, "true");
}

TEST_F(HintWithInGameAdvertTest, ASkippedAdvertLeavesTheHintClosed) {
    ads.ads.Initialize(BIMBOP_ADS_GAME_ID);
    ads.loop.RunFor(1.1);
    ads.Tap("Canvas/Hint");
    // Closed straight after it opens, the advert asks first, so the skip takes a second tap on the
    // confirmation.
    ads.TapAdvert("Close");
    ads.TapAdvert("Confirm/CloseVideo");
    ads.loop.RunFrames(1);

    EXPECT_THAT(AdLines(), ElementsAre("Ad Skipped"));
    EXPECT_FALSE(levelHint->ActiveSelf());
    EXPECT_FALSE(hintPanel->ActiveSelf());
    EXPECT_EQ(manager->hintuse, "false");
    EXPECT_FALSE(ads.AdvertShown());
}

}  // namespace
}  // namespace bimbop::testing
