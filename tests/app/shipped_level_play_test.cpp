/*
 * Starts the shipped main scene without a window at a chosen level and checks when the key tips of
 * two levels become visible. Each tip gets two launches, because the hint that reveals it in the
 * first would hide whether waiting alone does so.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/scripted_play/headless_launch.h"
#include "app/scripted_play/transcript.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/platform/resources.h"
#include "game/game_manager.h"
#include "support/temp_dir.h"

namespace app {
namespace {

/// The shipped main scene started at one level, as a player starts it.
class ShippedLevelTest : public ::testing::Test {
  protected:
    // The launch is created first because its store takes the level index, which must be there
    // before the scene starts. GameStart then needs the manager of the started scene.
    void Start(int levelIndex) {
        settings_.dataDir = temp_.Path();
        settings_.scene = engine::Resources::AssetsRoot() / "scenes" / "main.json";
        launch_ = std::make_unique<HeadlessLaunch>(settings_, transcript_);
        launch_->Store().SetInt(bimbop::GameManager::LEVEL_KEY, levelIndex);
        const engine::Status started = launch_->Start();
        ASSERT_TRUE(started.ok()) << started.error();
        bimbop::GameManager::instance.Get()->GameStart();
        launch_->Frames().RunFrames(1);
    }
    // False for a missing object as well as a hidden one; the later EXPECT_TRUE on the same path
    // proves that it exists.
    bool Shown(const std::string& path) const {
        const engine::SceneObject* object = launch_->World().Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }

    engine::testing::TempDir temp_;
    LaunchSettings settings_;
    std::ostringstream discarded_;
    Transcript transcript_{discarded_};
    // Declared last, so it is destroyed before the transcript and directory it was given.
    std::unique_ptr<HeadlessLaunch> launch_;
};

// "Press S to shake" is the answer: it shows only after a while in the level, or with the hint.
TEST_F(ShippedLevelTest, TheShakeKeyTipWaitsForTheHintOrAWhile) {
    struct Tip {
        int levelIndex;
        const char* path;
    };
    // Indexes count from zero: 4 is Level05 and 22 is Level23.
    for (const Tip tip :
         {Tip{4, "UI/Levels/Level05/DesktopTip"}, Tip{22, "UI/Levels/Level23/ComputerKey"}}) {
        SCOPED_TRACE(tip.path);
        Start(tip.levelIndex);
        EXPECT_FALSE(Shown(tip.path)) << "not from the start";
        launch_->Frames().RunFor(10);
        EXPECT_FALSE(Shown(tip.path));
        bimbop::GameManager::instance.Get()->HintLevel();
        launch_->Frames().RunFrames(1);
        EXPECT_TRUE(Shown(tip.path)) << "with the hint";
        // Ends this launch before Start builds the next; assigning alone would construct the new
        // one while the old one lived.
        launch_.reset();
        Start(tip.levelIndex);
        launch_->Frames().RunFor(21);
        EXPECT_TRUE(Shown(tip.path)) << "after a while";
        launch_.reset();
    }
}

}  // namespace
}  // namespace app
