/*
 * Tests what trackers count, save and send. Most tests drive an AnalyticsModuleTracker by hand
 * against a test clock and store, with no session open on the module, so its events stay in the
 * cache and can be read beside its user-data record. OnSessionStart updates the session and day
 * counters, and OnBeforeTrackEvent moves last seen and the time spent, so the order of these calls
 * and of the clock changes decides the expected numbers. The other tests use a tracker that was
 * never bound, or run whole launches and check which events reach Amplitude.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_module_tracker.h"
#include "analytics/stored_date_time.h"
#include "analytics_world.h"
#include "module_fixture.h"
#include "vantrel/analytics/analytics_module.h"
#include "vantrel/analytics/no_user_data_tracker.h"

namespace vantrel::analytics {
namespace {

using testing::Utc;
const std::string kPrefix = "<color=#00B6FF>[Analytics Module] </color>";

// Exposes the protected sending operations, as a game's tracker would use them.
class SourceTracker : public NoUserDataScriptableTracker {
  public:
    using NoUserDataScriptableTracker::ForceUpdateAppsFlyerConversionData;
    using NoUserDataScriptableTracker::TrackRevenue;
};

// The module tracker bound to a module whose session the test never opens: every event
// the tracker sends stays in its cache, where the test reads it.
class ModuleTrackerTest : public ::testing::Test {
  protected:
    // Starts one hour before a new year, so a short advance crosses both a day and a year.
    // tracker_ is declared after the world and the module, so it is destroyed before them.
    explicit ModuleTrackerTest(engine::UtcTime start = Utc(2023, 12, 31, 23))
        : fixture_(start),
          module_(fixture_.world.CreateObject("module")->AddComponent<AnalyticsModule>()) {
        tracker_.SetName("ModuleTracker");
        tracker_.InternalInitialize(*module_);
    }

    const AnalyticsUserData& Record() {
        return static_cast<const AnalyticsUserData&>(tracker_.GetUserData());
    }
    // Needs at least one cached event, since back() on an empty cache is undefined.
    const AScriptableTrackerT<AnalyticsUserData>::EventCache& LastEvent() const {
        return tracker_.CachedEvents().back();
    }
    // An absent property comes back as a marker value, so the comparison in the test fails with a
    // readable result instead of following a null pointer.
    EventValue Property(std::string_view key) const {
        const EventValue* value = LastEvent().eventData->Find(key);
        return value == nullptr ? EventValue("<missing>") : *value;
    }

    testing::AnalyticsWorld fixture_;
    AnalyticsModule* module_;
    AnalyticsModuleTracker tracker_;
};

// Days are counted in two ways. activeDaysAfterInstall goes up once for each new calendar day with
// a session: 04:59 counts as a new day although less than 24 hours have passed since the session
// at 05:01. daysAfterInstall counts whole 24-hour spans since the install at 2023-12-31 23:00:
// 2025-01-01 05:00 is 366 days and 6 hours later, so 366, while at 00:30 on the first night it is
// still 0.
TEST_F(ModuleTrackerTest, SessionCountersAcrossDayAndYearBoundaries) {
    struct Step {
        std::string what;
        std::optional<engine::UtcTime> jumpTo;
        double advanceSeconds;
        bool interrupted;
        std::int32_t sessions;
        std::int32_t uninterrupted;
        std::int32_t duringDay;
        std::int32_t activeDays;
        std::int32_t daysAfterInstall;
    };
    // The year-on step falls on the same day of the year as the session before it, so comparing
    // day numbers alone would miss the new day; the during-day count must fall back to 1. An
    // interrupted session raises the total and the during-day count but leaves the uninterrupted
    // one at 4.
    const std::vector<Step> steps = {
        {"install day, 23:00", std::nullopt, 0, false, 1, 1, 1, 0, 0},
        {"next day and year, 00:30", std::nullopt, 5400, false, 2, 2, 1, 1, 0},
        {"same day, 05:00", std::nullopt, 4.5 * 3600, false, 3, 3, 2, 1, 0},
        {"same day of the year, a year on", Utc(2025, 1, 1, 5), 0, false, 4, 4, 1, 2, 366},
        {"interrupted, same day", std::nullopt, 60, true, 5, 4, 2, 2, 366},
        {"a day later, 04:59", Utc(2025, 1, 2, 4, 59), 0, false, 6, 5, 1, 3, 367},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.jumpTo) {
            fixture_.clock.SetUtc(*step.jumpTo);
        }
        fixture_.clock.Advance(step.advanceSeconds);
        tracker_.OnSessionStart(step.interrupted);

        const AnalyticsUserData& record = Record();
        EXPECT_EQ(record.sessionCount, step.sessions);
        EXPECT_EQ(record.uninterruptedSessionCount, step.uninterrupted);
        EXPECT_EQ(record.sessionDuringDayCount, step.duringDay);
        EXPECT_EQ(record.activeDaysAfterInstall, step.activeDays);
        EXPECT_EQ(record.daysAfterInstall, step.daysAfterInstall);
        EXPECT_EQ(record.lastSessionDateTime, ToStoredDateTime(fixture_.clock.UtcNow()));
        EXPECT_FALSE(record.isNewUser);
        EXPECT_EQ(fixture_.store->GetString("AnalyticsModule_User_Data"), record.ToJson());

        EXPECT_EQ(LastEvent().eventName, "LAUNCH_SESSION_STARTED");
        EXPECT_EQ(LastEvent().endPoint, ETrackingEndpoint::AMPLITUDE);
        EventData expected;
        expected.Add("session_during_day", step.duringDay);
        // Stays 0 even after a year's jump because this test never calls OnBeforeTrackEvent, which
        // is what records last seen.
        expected.Add("time_since_last", std::int64_t{0});
        expected.Add("session_interrupted", step.interrupted);
        EXPECT_EQ(*LastEvent().eventData, expected);
    }
    // Only the first session start of the new user announced it.
    ASSERT_EQ(tracker_.CachedEvents().size(), steps.size() + 1);
    EXPECT_EQ(tracker_.CachedEvents()[0].eventName, "LAUNCH_FIRST_TIME");
    EXPECT_FALSE(tracker_.CachedEvents()[0].eventData.has_value());
}

TEST_F(ModuleTrackerTest, TimeSpentLastSeenAndSessionTime) {
    // An event before the first session start of the run only moves last seen.
    tracker_.OnBeforeTrackEvent("early");
    EXPECT_EQ(
        fixture_.log.Lines(engine::LogLevel::Error),
        std::vector<std::string>{
            kPrefix + "The event 'early' happened BEFORE Session Start! Please report this to the "
                      "Core Team and try to find reproduction steps."});
    EXPECT_EQ(Record().lastSeen, UnixSeconds(Utc(2023, 12, 31, 23)));
    EXPECT_EQ(Record().timeSpentInGame, 0);

    // These 10 seconds pass before the session starts, so they show up as time since last seen and
    // not as time spent in the game.
    fixture_.clock.Advance(10);
    tracker_.OnSessionStart(false);
    EXPECT_EQ(Property("time_since_last"), EventValue(std::int64_t{10}));

    fixture_.clock.Advance(30.7);
    tracker_.OnBeforeTrackEvent("a");
    fixture_.clock.Advance(29.2);
    tracker_.OnBeforeTrackEvent("b");
    EXPECT_EQ(Record().timeSpentInGame, 59);  // recomputed from the session start: 59.9 s
    EXPECT_EQ(Record().lastSeen, UnixSeconds(fixture_.clock.UtcNow()));
    EXPECT_EQ(fixture_.store->GetString("AnalyticsModule_User_Data"), Record().ToJson());

    tracker_.OnSessionEnded(true);
    EXPECT_EQ(LastEvent().eventName, "LAUNCH_SESSION_COMPLETED");
    EventData expected;
    expected.Add("session_time", 59);
    expected.Add("session_during_day", 1);
    expected.Add("session_interrupted", true);
    EXPECT_EQ(*LastEvent().eventData, expected);

    // The next session carries on from the time spent so far.
    fixture_.clock.Advance(100);
    tracker_.OnSessionStart(false);
    EXPECT_EQ(Property("time_since_last"), EventValue(std::int64_t{100}));
    fixture_.clock.Advance(1.5);
    tracker_.OnBeforeTrackEvent("c");
    // The 59 seconds carried over plus 1.5 make 60.5, cut to 60. The 0.9 seconds dropped in the
    // first session are not carried along, or the result would be 61.
    EXPECT_EQ(Record().timeSpentInGame, 60);
}

TEST_F(ModuleTrackerTest, IdentifiersAndInstallEvents) {
    tracker_.SetIDFA_GAID("");
    tracker_.SetAppsFlyerId("af-1");
    EXPECT_EQ(Record().appsFlyerId, "af-1");
    // The setters change the record in memory only; the creation save predates them.
    EXPECT_EQ(fixture_.store->GetString("AnalyticsModule_User_Data").find("af-1"),
              std::string::npos);

    // One call raises the event twice, once for each service. The count of two also shows that the
    // setters above cached no event.
    tracker_.OnConversionDataReceived();
    const auto& cached = tracker_.CachedEvents();
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_EQ(cached[0].eventName, "INSTALL_PARAMETERS_RECEIVED");
    EXPECT_EQ(cached[0].endPoint, ETrackingEndpoint::AMPLITUDE);
    EXPECT_EQ(cached[1].eventName, "INSTALL_PARAMETERS_RECEIVED");
    EXPECT_EQ(cached[1].endPoint, ETrackingEndpoint::APPSFLYER);
    EXPECT_FALSE(cached[0].eventData || cached[1].eventData);
    EXPECT_EQ(tracker_.executionOrder(), INT32_MIN);
}

// Before binding, TrackEvent keeps its event in the cache and warns, while revenue and conversion
// data are dropped with an error.
TEST(TrackerBindingTest, CallsBeforeBindingAreHeldOrDropped) {
    testing::AnalyticsWorld fixture;
    SourceTracker tracker;
    tracker.SetName("Source");
    EventData data;
    data.Add("level", "1");
    tracker.TrackEvent("early", &data, ETrackingEndpoint::FIREBASE);
    // Clearing the caller's data must not touch the cached event, which holds a copy; its count is
    // still 1 below.
    data.Clear();
    tracker.TrackRevenue("coins", 2, 0.99f);
    tracker.ForceUpdateAppsFlyerConversionData("{}");

    ASSERT_EQ(tracker.CachedEvents().size(), 1u);
    EXPECT_EQ(tracker.CachedEvents()[0].eventData->Count(), 1u);
    EXPECT_EQ(
        fixture.log.Lines(engine::LogLevel::Warning),
        std::vector<std::string>{
            kPrefix + "Tracker 'Source': the event 'early' was raised before the analytics module "
                      "bound the tracker; it is held until a session is open"});
    EXPECT_EQ(
        fixture.log.Lines(engine::LogLevel::Error),
        (std::vector<std::string>{
            kPrefix + "Tracker 'Source': revenue 'coins' dropped: the analytics module has not "
                      "bound the tracker",
            kPrefix + "Tracker 'Source': conversion data dropped: the analytics module has not "
                      "bound the tracker"}));
}

// Setting the clock back a year would give -31536060 seconds since last seen (365 days plus the
// 60-second advance) and -365 days after install. Both are held at 0, and the record must still
// pass IsValid(), since a stored record that fails it is replaced by a fresh one on loading.
TEST_F(ModuleTrackerTest, AClockSetBackCountsNoNegativeTimeOrDays) {
    tracker_.OnSessionStart(false);
    fixture_.clock.Advance(60);
    tracker_.OnBeforeTrackEvent("seen");
    fixture_.clock.SetUtc(Utc(2022, 12, 31, 23));
    tracker_.OnSessionStart(false);
    EXPECT_EQ(Property("time_since_last"), EventValue(std::int64_t{0}));
    EXPECT_EQ(Record().daysAfterInstall, 0);
    EXPECT_TRUE(Record().IsValid());
}

class PreEpochClockTest : public testing::InstallTest {};

// A clock before 1970 (or at the year 0) reads as 1970-01-01: the record it writes passes the
// next launch's checks, so the player is not counted as new again.
TEST_F(PreEpochClockTest, TheRecordSurvivesTheNextLaunch) {
    for (const engine::UtcTime start : {Utc(0, 1, 1), Utc(1969, 7, 20, 20, 17)}) {
        // One folder serves both runs, so the second launch loads what the first one saved; each
        // start time gets a new folder.
        engine::testing::TempDir dir;
        testing::StoreReceivedConversion(dir.Path());
        std::vector<std::string> sent;
        for (int run = 0; run < 2; ++run) {
            testing::Launch launch(dir.Path());
            launch.Clock().SetUtc(start);
            launch.Initialize();
            launch.RunFrames(2);
            const auto events = launch.AmplitudeEvents();
            sent.insert(sent.end(), events.begin(), events.end());
            // The message with front() is evaluated only when the expectation fails, so it does
            // not touch an empty list.
            EXPECT_TRUE(launch.log.Lines(engine::LogLevel::Error).empty())
                << launch.log.Lines(engine::LogLevel::Error).front();
        }
        // Counted over both runs: if the second launch had rejected the stored record, there would
        // be two.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "LAUNCH_FIRST_TIME"), 1);
        const auto store = engine::StoredSettings::Open(dir.Path());
        const std::string record = store->GetString("AnalyticsModule_User_Data");
        EXPECT_NE(record.find(R"("cohortDay":"1970-01-01")"), std::string::npos) << record;
        EXPECT_NE(record.find(R"("lastSeen":0,)"), std::string::npos) << record;
    }
}

class TrackerCacheTest : public testing::InstallTest {};

TEST_F(TrackerCacheTest, HeldEventsFollowTheTrackersNextEventOnceASessionIsOpen) {
    testing::Launch launch(dataDir.Path());
    launch.Initialize();
    launch.Module().UpdateAppsFlyerConversionData(R"({"media_source":"ads"})");
    launch.RunFrames(10);
    testing::ProbeTracker& game = launch.Game();

    launch.World().NotifyPause(true);
    EventData data;
    data.Add("step", "one");
    game.TrackEvent("held 1", &data, ETrackingEndpoint::AMPLITUDE);
    // The same object is reused for the next event, so the held one must own its values: it still
    // reads "one" below.
    data.Clear();
    data.Add("step", "two");
    game.TrackEvent("held 2", &data, ETrackingEndpoint::AMPLITUDE);
    data.Clear();
    ASSERT_EQ(game.CachedEvents().size(), 2u);
    EXPECT_EQ(*game.CachedEvents()[0].eventData->Find("step"), EventValue("one"));
    launch.World().NotifyPause(false);
    // Opening the session does not deliver them; the tracker's next event does.
    EXPECT_EQ(game.CachedEvents().size(), 2u);

    launch.services.amplitude.Log().Clear();
    game.TrackEvent("trigger", nullptr, ETrackingEndpoint::AMPLITUDE);
    EXPECT_TRUE(game.CachedEvents().empty());
    std::vector<std::string> sent;
    for (const sdk::RecordedCall& call : launch.services.amplitude.Log().CallsOf("logEvent")) {
        sent.push_back(std::get<std::string>(call.arguments[0]));
    }
    // The triggering event goes out first, then the held ones in the order they were raised.
    EXPECT_EQ(sent, (std::vector<std::string>{"trigger", "held 1", "held 2"}));
}

}  // namespace
}  // namespace vantrel::analytics
