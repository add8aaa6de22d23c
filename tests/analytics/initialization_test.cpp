/*
 * Starts the module through one Launch per test and reads the outcome from the captured log, the
 * recording clients and the probe's journal. Two parameterised suites feed in broken settings and
 * different advertising identifier answers. Later tests hold the answer back with AnswerLater and
 * step frames by hand, to see what waits for it and in which order things then go out. The way the
 * identifier is answered and the configure hook must be set before Initialize, since start-up
 * reads both; stored data must likewise be written before the Launch that is to find it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "module_fixture.h"

namespace vantrel::analytics::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class InitializationTest : public InstallTest {};

// Walks the objects and counts matches, because a lookup by name gives back one object and would
// hide a duplicate.
std::size_t ModuleObjects(engine::World& world) {
    std::size_t count = 0;
    world.ForEachObject([&count](engine::SceneObject& object) {
        count += object.Name() == "__AnalyticsModule__" ? 1 : 0;
    });
    return count;
}

TEST_F(InitializationTest, PlacesTheModuleAndItsCallbacksOnObjectsKeptAcrossLoads) {
    Launch launch(dataDir.Path());
    launch.Initialize();
    // The new scene is left empty, so whatever is found below must have survived the load.
    launch.World().LoadScene([](engine::World&) {});
    launch.RunFrames(1);
    EXPECT_NE(launch.World().Find("__AnalyticsModule__/AppsFlyerTrackerCallbacks"), nullptr);
    EXPECT_TRUE(AnalyticsModule::isInitialized());
}

TEST_F(InitializationTest, ASecondCallOnlyLogsAnError) {
    Launch launch(dataDir.Path());
    launch.Initialize();
    // Drops the lines of the first call, which ties the exact match below to the second call
    // alone.
    launch.log.Clear();
    EXPECT_TRUE(launch.Initialize().IsCompletedSuccessfully());
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Error),
                ElementsAre(Prefixed("Analytics Module was already initialized!")));
    EXPECT_EQ(ModuleObjects(launch.World()), 1u);
}

TEST_F(InitializationTest, ACustomUserIdBecomesTheProductAnalyticsUserId) {
    Launch launch(dataDir.Path());
    launch.Initialize("player-42");
    const auto calls = launch.services.amplitude.Log().CallsOf("setUserId");
    // Asserted rather than expected, because reading calls[0] from an empty list would be out of
    // bounds.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments[0], sdk::RecordedArgument(std::string("player-42")));
}

struct FailureCase {
    // Becomes the suffix of the test name, so GoogleTest needs it unique within the suite and made
    // of letters, digits and underscores.
    std::string name;
    bool withSettings;
    std::string reason;
};

class FailedInitializationTest : public InstallTest,
                                 public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedInitializationTest, IsLoggedAndLaterCallsAreIgnoredWithAWarning) {
    const FailureCase& c = GetParam();
    Launch launch(dataDir.Path());
    if (c.withSettings) {
        // MakeSettings adds the module tracker last, after the probe, so pop_back removes exactly
        // that one and "game" remains. Launch::ModuleTracker() must not be used afterwards, as its
        // pointer refers to the removed tracker.
        launch.configure = [](AnalyticsModuleSettings& settings) { settings.trackers.pop_back(); };
    }
    // A failed start still completes its task normally; the caller learns of it from
    // isInitialized() and the exception line.
    EXPECT_TRUE(launch.Initialize({}, c.withSettings).IsCompletedSuccessfully());
    EXPECT_FALSE(AnalyticsModule::isInitialized());
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Exception), ElementsAre(HasSubstr(c.reason)));
    EXPECT_EQ(ModuleObjects(launch.World()), 1u) << "the object stays";

    launch.log.Clear();
    // Serves as the baseline for the check at the end, so calls recorded during the failed start
    // itself do not matter.
    const std::size_t callsBefore = launch.AllCalls().size();
    AnalyticsModule& module = launch.Module();
    launch.World().NotifyPause(false);
    launch.World().NotifyPause(true);
    launch.World().NotifyQuit();
    module.TrackEvent("Ignored", nullptr, ETrackingEndpoint::AMPLITUDE);
    module.TrackRevenue("coins", 1, 1.0f);
    const auto warnings = launch.log.Lines(engine::LogLevel::Warning);
    // Two pause notifications, one quit, one event and one revenue call make 2 + 1 + 1 + 1 = 5
    // warnings. The loop then looks for four texts, as both notifications are logged as
    // OnApplicationPause.
    EXPECT_EQ(warnings.size(), 5u);
    for (const std::string operation :
         {"OnApplicationPause", "OnApplicationQuit", "TrackEvent", "TrackRevenue"}) {
        EXPECT_THAT(
            warnings,
            Contains(Prefixed(operation + " ignored: the analytics module failed to initialize")));
    }
    EXPECT_EQ(launch.AllCalls().size(), callsBefore);

    EXPECT_TRUE(AnalyticsModule::GetUserData("app").IsNull());
    // This line is compared without Prefixed, since it is logged without the module's prefix,
    // unlike the info line for the same query.
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Error),
                ElementsAre("Analytics Module needs to be initialized!"));
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Info),
                Contains(Prefixed("Not found value for key: app")));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedInitializationTest,
    ::testing::Values(FailureCase{"NoSettingsAsset", false, "no settings asset"},
                      FailureCase{"NoModuleTracker", true, "holds no AnalyticsModuleTracker"}),
    [](const auto& info) { return info.param.name; });

struct IdentifierCase {
    std::string name;
    std::string advertisingId;
    bool trackingEnabled;
    std::string error;
    // The expected decision; the three fields before it are what the platform answers.
    bool collect;
};

class AdvertisingIdentifierTest : public InstallTest,
                                  public ::testing::WithParamInterface<IdentifierCase> {};

TEST_P(AdvertisingIdentifierTest, DecidesCollectionAndKeepsTheDeliveredIdentifier) {
    const IdentifierCase& c = GetParam();
    Launch launch(dataDir.Path());
    // The answer arrives within the request itself, so the checks after Initialize need no frames.
    launch.services.advertisingId.AnswerAtOnce(c.advertisingId, c.trackingEnabled, c.error);
    launch.Initialize();

    const auto collection =
        launch.services.facebook.Log().CallsOf("setAdvertiserIDCollectionEnabled");
    ASSERT_EQ(collection.size(), 1u);
    EXPECT_EQ(collection[0].arguments[0], sdk::RecordedArgument(c.collect));
    // Without collection the line shows zeros as the idfa but still the delivered text as
    // advertisingId. TrackingDisabled therefore gives zeros first and then "ad-1".
    const std::string shown = c.collect ? c.advertisingId : "00000000-0000-0000-0000-000000000000";
    EXPECT_THAT(
        launch.log.Lines(engine::LogLevel::Info),
        Contains(Prefixed("CollectIDFA :: idfa: " + shown + " | advertisingId: " + c.advertisingId +
                          " | trackingEnabled: " + std::string(BoolText(c.trackingEnabled)))));
    if (c.error.empty()) {
        EXPECT_THAT(launch.log.Lines(engine::LogLevel::Error), IsEmpty());
    } else {
        EXPECT_THAT(launch.log.Lines(engine::LogLevel::Error),
                    ElementsAre(Prefixed("Error while getting IDFA | GAID:\n" + c.error)));
    }
    // The identifier is kept as delivered even where collection was refused: BlankIdentifier keeps
    // its three spaces.
    EXPECT_EQ(AnalyticsModule::GetUserData("idfa_gaid"), EventValue(c.advertisingId));
}

// Collection needs tracking enabled, no error and an identifier that is not blank. Each case after
// "Allowed" breaks exactly one of these, so a condition that is no longer checked fails its own
// case.
INSTANTIATE_TEST_SUITE_P(
    Answers, AdvertisingIdentifierTest,
    ::testing::Values(IdentifierCase{"Allowed", "ad-1", true, "", true},
                      IdentifierCase{"TrackingDisabled", "ad-1", false, "", false},
                      IdentifierCase{"WithError", "ad-1", true, "limited", false},
                      IdentifierCase{"BlankIdentifier", "   ", true, "", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(InitializationTest, ALateIdentifierFinishesOnTheMainThreadAndAResumeMeanwhileOpensASession) {
    Launch launch(dataDir.Path());
    launch.services.advertisingId.AnswerLater();
    engine::Task<void> initializing = launch.Initialize();
    EXPECT_FALSE(initializing.IsCompleted());
    EXPECT_FALSE(AnalyticsModule::isInitialized());
    EXPECT_THAT(launch.services.amplitude.Log().Calls(), IsEmpty());

    launch.World().NotifyPause(true);
    EXPECT_FALSE(launch.Module().HasOpenSession()) << "a pause before the first session";
    launch.World().NotifyPause(false);
    EXPECT_TRUE(launch.Module().HasOpenSession()) << "a resume opens one at once";
    // The exact list also shows what did not happen: the first pause left no "game paused", and
    // the probe was asked about events with no "game initialize" before them.
    EXPECT_THAT(launch.journal, ElementsAre("game before LAUNCH_FIRST_TIME",
                                            "game before LAUNCH_SESSION_STARTED", "game resumed"));
    // The two are the events named in the journal above, queued while no client could take them.
    EXPECT_EQ(launch.Module().PendingEventCount(), 2u) << "held until the clients are up";
    launch.World().NotifyPause(true);
    EXPECT_THAT(launch.services.amplitude.Log().Calls(), IsEmpty()) << "nothing to upload yet";
    launch.World().NotifyPause(false);

    ASSERT_TRUE(launch.services.advertisingId.Answer("ad-9", true, ""));
    EXPECT_FALSE(AnalyticsModule::isInitialized()) << "the rest runs at the next frame";
    launch.RunFrames(1);
    EXPECT_TRUE(AnalyticsModule::isInitialized());
    // The resume had already opened a session, so the attempt start-up makes for itself meets an
    // open one and warns.
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Warning),
                Contains(Prefixed("Trying to start a session with another session open")));
    // Each awaiting layer of the chain resumes one frame later.
    launch.RunFrames(2);
    EXPECT_TRUE(initializing.IsCompletedSuccessfully());
}

// Shut down before the platform answers: the late answer finds no module, and the chain that
// waited on it went with the module instead of resuming into it.
TEST_F(InitializationTest, AnIdentifierAnsweredAfterTheModuleIsGoneIsDropped) {
    Launch launch(dataDir.Path());
    launch.services.advertisingId.AnswerLater();
    engine::Task<void> initializing = launch.Initialize();
    launch.World().Clear();
    EXPECT_FALSE(AnalyticsModule::isInitialized());

    ASSERT_TRUE(launch.services.advertisingId.Answer("ad-9", true, ""));
    // Three frames are what a full start takes in the test above, one to finish initializing and
    // two for the awaiting layers, so a chain that did resume would show here.
    launch.RunFrames(3);
    EXPECT_FALSE(AnalyticsModule::isInitialized());
    // The task stays incomplete for good once the module is gone, so nothing may block on it after
    // a shutdown.
    EXPECT_FALSE(initializing.IsCompleted());
    EXPECT_THAT(launch.services.amplitude.Log().Calls(), IsEmpty());
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Error), IsEmpty());
}

// Pending events of an earlier run, conversion data and revenue, all while the identifier is
// awaited: nothing reaches a client until the clients are up, then everything goes in order.
TEST_F(InitializationTest, NothingIsSentBeforeTheClientsAreUpThenAllGoesInOrder) {
    {
        // This block closes the store before Launch opens the same directory and reads the queue
        // from it.
        auto store = engine::StoredSettings::Open(dataDir.Path());
        TrackEventCacheDataQueue earlier;
        earlier.Enqueue("Old_A", nullptr, nullptr, ETrackingEndpoint::AMPLITUDE);
        earlier.Enqueue("Old_B", nullptr, nullptr, ETrackingEndpoint::AMPLITUDE);
        earlier.Save(*store);
    }
    Launch launch(dataDir.Path());
    launch.services.advertisingId.AnswerLater();
    launch.Initialize();
    launch.Module().TrackRevenue("coins", 2, 0.5f);
    launch.Module().TrackRevenue("gems", 1, 1.5f);
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Info),
                Contains(Prefixed("TrackRevenue [gems]:\nQuantity: 1\nPrice in USD: 1.5")))
        << "logged when called";
    launch.Module().UpdateAppsFlyerConversionData(R"({"media_source":"ads"})");
    // Frames pass without an answer, to show that the wait ends by the answer and not by time.
    launch.RunFrames(5);
    EXPECT_THAT(launch.services.amplitude.Log().Calls(), IsEmpty());
    EXPECT_THAT(launch.StoredPendingEvents(), ElementsAre("Old_A", "Old_B"))
        << "revenue is never stored";

    ASSERT_TRUE(launch.services.advertisingId.Answer("ad-9", true, ""));
    launch.RunFrames(20);
    // Events of the earlier run go ahead of those of this launch. Twenty frames are ample for five
    // events, as the queue hands over about one a frame.
    EXPECT_THAT(launch.AmplitudeEvents(),
                ElementsAre("Old_A", "Old_B", "LAUNCH_FIRST_TIME", "INSTALL_PARAMETERS_RECEIVED",
                            "LAUNCH_SESSION_STARTED"));
    const auto revenue = launch.services.amplitude.Log().CallsOf("logRevenue");
    ASSERT_EQ(revenue.size(), 2u);
    EXPECT_EQ(revenue[0].arguments[0], sdk::RecordedArgument(std::string("coins")));
    EXPECT_EQ(revenue[1].arguments[0], sdk::RecordedArgument(std::string("gems")));
    EXPECT_THAT(launch.StoredPendingEvents(), IsEmpty());
}

TEST_F(InitializationTest, UserDataQueriesTellANullValueFromAMissingKey) {
    // The two lists are read in parallel: "media_source" gets "ads", and "campaign" gets the
    // marker that stands for a null value.
    StoreConversionRecord(dataDir.Path(), false, R"(["media_source","campaign"])",
                          R"(["ads","__ANALYTICS_MODULE_NULL_VALUE"])");
    Launch launch(dataDir.Path());
    EXPECT_TRUE(AnalyticsModule::GetAllUserData().Empty());
    launch.Initialize();
    launch.log.Clear();

    EXPECT_EQ(AnalyticsModule::GetUserData("media_source"), EventValue("ads"));
    EXPECT_EQ(AnalyticsModule::GetUserData("session"), EventValue(std::int32_t{1}));
    EXPECT_TRUE(AnalyticsModule::GetUserData("campaign").IsNull());
    // A stored null and a missing key both come back as null, and the info line is what tells them
    // apart. Silence up to here therefore shows that "campaign" was found.
    EXPECT_THAT(launch.log.Entries(), IsEmpty());
    EXPECT_TRUE(AnalyticsModule::GetUserData("nothing").IsNull());
    EXPECT_THAT(launch.log.Lines(engine::LogLevel::Info),
                ElementsAre(Prefixed("Not found value for key: nothing")));
}

}  // namespace
}  // namespace vantrel::analytics::testing
