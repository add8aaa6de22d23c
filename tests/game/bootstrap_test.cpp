/*
 * Checks the start-up object in a full game launch: that it initialises the adverts and the
 * analytics module, and that a second copy removes itself without starting them again. Log lines
 * and the recorded advertising calls are the evidence, and frames are run by hand to step past the
 * wait.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/amplitude_initilization.h"
#include "game_fixture.h"

namespace bimbop::testing {
namespace {

using ::testing::ElementsAre;

// Keeps the Info lines that end in " Initialize", so other messages logged during a launch do not
// disturb the comparison.
std::vector<std::string> InitializationLines(const GameLaunch& launch) {
    std::vector<std::string> lines;
    for (const std::string& line : launch.log.Lines(engine::LogLevel::Info)) {
        if (line.ends_with(" Initialize")) {
            lines.push_back(line);
        }
    }
    return lines;
}

using BootstrapTest = GameTest;

TEST_F(BootstrapTest, StartsTheAdvertsAndTheModuleAndLogsAroundTheWait) {
    GameLaunch launch(dataDir.Path());
    launch.Load();

    // Before a frame has run the last line is still missing; two frames later it is there.
    EXPECT_THAT(InitializationLines(launch),
                ElementsAre("before Initialize", "calling Initialize"));
    EXPECT_TRUE(vantrel::analytics::AnalyticsModule::isInitialized());
    launch.RunFrames(2);
    EXPECT_THAT(InitializationLines(launch),
                ElementsAre("before Initialize", "calling Initialize", "after Initialize"));

    const auto initializations = launch.advertising.Log().CallsOf("Initialize");
    ASSERT_EQ(initializations.size(), 1u);
    const auto& gameId = std::get<std::string>(initializations[0].arguments[0]);
    EXPECT_EQ(gameId, AmplitudeInitilization::GAME_ID);
    EXPECT_EQ(gameId.size(), 7u);
    EXPECT_EQ(AmplitudeInitilization::instance.Get(),
              launch.Object("Bootstrap").GetComponent<AmplitudeInitilization>());
}

TEST_F(BootstrapTest, ALaterCopyRemovesItselfAndStartsNothing) {
    GameLaunch launch(dataDir.Path());
    launch.Load();
    AmplitudeInitilization* first = AmplitudeInitilization::instance.Get();
    launch.RunFrames(2);

    // The first scene again: the first bootstrap survives the load, the new one goes.
    launch.Load();
    // One frame is given for the surplus copy to go before the objects are counted.
    launch.RunFrames(1);

    std::vector<engine::SceneObject*> bootstraps;
    std::vector<engine::SceneObject*> modules;
    // Walks the whole world, since a lookup by name could not show a duplicate.
    launch.World().ForEachObject([&](engine::SceneObject& object) {
        if (object.Name() == "Bootstrap") {
            bootstraps.push_back(&object);
        }
        if (object.Name() == "__AnalyticsModule__") {
            modules.push_back(&object);
        }
    });
    ASSERT_EQ(bootstraps.size(), 1u);
    EXPECT_EQ(bootstraps[0]->GetComponent<AmplitudeInitilization>(), first);
    EXPECT_EQ(AmplitudeInitilization::instance.Get(), first);
    EXPECT_EQ(modules.size(), 1u);
    // Counts calls from both loads together, so a second start would make it 2.
    EXPECT_EQ(launch.advertising.Log().CallsOf("Initialize").size(), 1u);
    EXPECT_EQ(std::ranges::count(launch.log.Lines(engine::LogLevel::Info), "before Initialize"), 1);
}

}  // namespace
}  // namespace bimbop::testing
