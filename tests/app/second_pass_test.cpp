/*
 * Plays the shipped main scene from a script and checks that a level entered a second time is
 * built afresh. The stored level index drives the test: it is written before the launch to choose
 * the level, read after each solve, and set back to make the Next button lead to the same level.
 * Values taken in the first pass are compared with what the same paths give in the second.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "app/scripted_play/script.h"
#include "app/scripted_play/script_runner.h"
#include "app/scripted_play/temporary_directory.h"
#include "app/scripted_play/transcript.h"
#include "bimbop/engine/platform/resources.h"
#include "game/game_manager.h"

namespace app {
namespace {

// Level 3 solved once (its key ends in the lock), then started again: the key is back where the
// level file puts it, the level solves again, and the hint opens the new level's clue.
TEST(SecondPass, ALevelStartedAgainIsAsItsFileSaysAndItsHintFollowsIt) {
    const TemporaryDirectory dir;
    // The index counts from zero, so 2 is Level03, and solving that level stores 3.
    engine::StoredSettings::Open(dir.Path())->SetInt(bimbop::GameManager::LEVEL_KEY, 2);
    std::ostringstream out;
    Transcript transcript(out);
    LaunchSettings settings;
    settings.scene = engine::Resources::AssetsRoot() / "scenes" / "main.json";
    settings.dataDir = dir.Path();
    settings.start =
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    ScriptRunner runner(settings, transcript);
    ASSERT_TRUE(runner.Launch());
    // ASSERT_TRUE returns from the lambda only: after a failed script the test is marked failed
    // but goes on.
    const auto run = [&](std::string_view script) {
        ASSERT_TRUE(runner.Run(ParseScript(script, "second pass").lines)) << out.str();
    };
    engine::World& world = runner.Current()->World();
    run("conversion {\"media_source\":\"test\"}\nclick Start\nwait 1\n");
    const engine::Vector3 keyAtStart =
        world.Find("UI/Levels/Level03/Key")->GetTransform().Position();
    run("solve\nwait 3\n");
    ASSERT_EQ(runner.Current()->Store().GetInt(bimbop::GameManager::LEVEL_KEY), 3);
    // A handle can still be tested once its object is destroyed, which a plain pointer could not.
    const engine::Handle<engine::SceneObject> firstClue =
        world.Find("UI/Levels/Level03/Clue")->GetHandle();

    // Without this, Next would follow the stored 3 to the level after Level03.
    runner.Current()->Store().SetInt(bimbop::GameManager::LEVEL_KEY, 2);
    run("click Next\nwait 1\n");
    const bimbop::GameManager* manager = bimbop::GameManager::instance.Get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->levels[2].Get(), world.Find("UI/Levels/Level03"));
    EXPECT_EQ(world.Find("UI/Levels/Level03/Key")->GetTransform().Position(), keyAtStart);
    run("click Hint\nwait 1\n");
    engine::SceneObject* clue = world.Find("UI/Levels/Level03/Clue");
    ASSERT_NE(clue, nullptr);
    EXPECT_FALSE(firstClue) << "the first pass's level is gone";
    EXPECT_TRUE(clue->ActiveInHierarchy()) << "the hint shows the new level's clue";
    run("click CloseHint\nsolve\nwait 3\n");
    EXPECT_EQ(runner.Current()->Store().GetInt(bimbop::GameManager::LEVEL_KEY), 3);
}

}  // namespace
}  // namespace app
