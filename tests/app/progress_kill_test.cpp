#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/scripted_play/temporary_directory.h"
#include "bimbop/engine/store/stored_settings.h"
#include "support/child_process.h"

namespace app {
namespace {

// The game plays level 1 by script and then keeps running until it is killed; the kill comes as
// soon as the completion event is out, before anything else could write the store.
TEST(ProgressThroughAKill, TheReachedLevelIsOnDiskRightAfterALevelEnd) {
    const TemporaryDirectory data;
    const std::filesystem::path script = data.Path() / "play.script";
    std::ofstream(script) << "conversion {\"media_source\":\"kill-test\"}\n"
                             "click Start\n"
                             "wait 3\n"
                             "solve\n"
                             "wait 86400\n";
    testing_support::ChildProcess game(BIMBOP_EXECUTABLE, {"script", script.string(), "--data-dir",
                                                           (data.Path() / "game").string()});
    bool completed = false;
    while (const auto line = game.ReadLine()) {
        if (line->find("Game_Level_Completed") != std::string::npos) {
            completed = true;
            break;
        }
    }
    game.Kill();
    game.Wait();
    ASSERT_TRUE(completed) << "the game never completed level 1";
    EXPECT_EQ(engine::StoredSettings::Open(data.Path() / "game")->GetInt("levelNo", -1), 1);
}

}  // namespace
}  // namespace app
