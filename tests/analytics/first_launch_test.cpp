/*
 * Records a first launch on an empty data directory: the order in which the clients come up, the
 * lines logged, and the launch events kept in the queue. Initialize finishes within the call here,
 * so the tests check results straight away without running frames. With no attribution yet,
 * neither launch event goes out; both wait in the store with the user data they had when tracked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "analytics/track_event_cache_data_queue.h"
#include "module_fixture.h"

namespace vantrel::analytics::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

class FirstLaunchTest : public InstallTest {};

TEST_F(FirstLaunchTest, BringsTheClientsUpInOrderAndHoldsTheLaunchEventsBack) {
    Launch launch(dataDir.Path());
    engine::Task<void> initializing = launch.Initialize();

    // The desktop cannot ask for the advertising identifier, so all of it happens in the call.
    EXPECT_TRUE(initializing.IsCompletedSuccessfully());
    EXPECT_TRUE(AnalyticsModule::isInitialized());
    // ElementsAre demands this exact sequence with no other call in between. AppsFlyer's startSDK
    // appears three times: once for the normal start and once for each of the two launch events.
    EXPECT_THAT(launch.AllCalls(),
                ElementsAre("advertisingId.RequestAdvertisingIdentifier",
                            "facebook.setAdvertiserIDCollectionEnabled", "amplitude.getInstance",
                            "amplitude.setLogging", "amplitude.init",
                            "amplitude.setTrackingOptions", "appsflyer.setIsDebug",
                            "appsflyer.initSDK", "appsflyer.startSDK", "appsflyer.getAppsFlyerId",
                            "facebook.setAutoLogAppEventsEnabled", "facebook.Init",
                            // Each held-back event asks the attribution client to start again.
                            "appsflyer.startSDK", "appsflyer.startSDK"));
    EXPECT_EQ(launch.services.appsFlyer.Log().CallsOf("initSDK")[0].arguments[2],
              sdk::RecordedArgument(std::string("AppsFlyerTrackerCallbacks")));
    // The game's hook runs before each launch event, and its own initialise step comes last, after
    // both events were tracked.
    EXPECT_THAT(launch.journal,
                ElementsAre("game before LAUNCH_FIRST_TIME", "game before LAUNCH_SESSION_STARTED",
                            "game initialize"));
    EXPECT_THAT(launch.AmplitudeEvents(), ::testing::IsEmpty());
    // The waiting events are already in the store, so a later launch on the same directory can
    // still send them.
    EXPECT_THAT(launch.StoredPendingEvents(),
                ElementsAre("LAUNCH_FIRST_TIME", "LAUNCH_SESSION_STARTED"));
    EXPECT_TRUE(launch.Module().HasOpenSession());
    // The module is switched on only to drain the queue, which has to wait for attribution or the
    // timeout.
    EXPECT_FALSE(launch.Module().Enabled());
}

TEST_F(FirstLaunchTest, LogsTheStepsOfInitialisation) {
    Launch launch(dataDir.Path());
    launch.Initialize();

    // Only presence is checked, so extra lines or another order would pass. The pending count
    // reads 0 because that line is logged before the launch events are queued.
    EXPECT_THAT(
        launch.log.Lines(engine::LogLevel::Info),
        IsSupersetOf({
            Prefixed("Pending events? 0\nhas Conversion Data? False\nConversion Data is ready to "
                     "be tracked? False"),
            Prefixed("Initializing Trackers"),
            Prefixed("Requesting IDFA"),
            Prefixed("CollectIDFA :: idfa: 00000000-0000-0000-0000-000000000000 | advertisingId:  "
                     "| trackingEnabled: False"),
            Prefixed("Initialize Amplitude"),
            Prefixed("Initialize AppsFlyer"),
            Prefixed("Initialize Facebook"),
            Prefixed("Start Session: hasInterruptionToken = False"),
            Prefixed("TrackEvent [AMPLITUDE]: LAUNCH_FIRST_TIME :: HasReceivedConversionData? "
                     "False :: Conversion Data can be tracked? False"),
            Prefixed("RetryConversionData :: calling AppsFlyer.startSDK() again"),
        }));
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Error), ::testing::IsEmpty());
}

TEST_F(FirstLaunchTest, QueuedUserDataStartsWithTheModuleTrackersProperties) {
    Launch launch(dataDir.Path());
    launch.Initialize();

    const auto stored = nlohmann::json::parse(
        launch.Store().GetString(TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY));
    // Index 0 is the oldest entry, LAUNCH_FIRST_TIME. Because no conversion entry is fixed into it
    // here, an event queued before attribution arrives can still go out with it.
    const auto& keys = stored["m_data"][0]["m_userDataKeys"];
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[0], "app");
    EXPECT_EQ(keys[1], "uuid");
    // The conversion entries join at sending time, not in the queue.
    EXPECT_EQ(keys.back(), "analytics_module_version");
}

}  // namespace
}  // namespace vantrel::analytics::testing
