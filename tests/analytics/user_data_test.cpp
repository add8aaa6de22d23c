/*
 * Checks how analytics user records are created, stored, validated and turned into event
 * properties. Most tests build an AnalyticsWorld, whose store, log and clock are shared by every
 * load made in that test, so a second Load with the same key sees what the first one saved. The
 * usual path is Load on an empty store, a look at the saved JSON and log entries, then another
 * Load to see what comes back. Log entries pile up across calls, so tests clear the log before the
 * step they want to judge.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analytics/analytics_user_data.h"
#include "analytics_world.h"
#include "vantrel/analytics/user_data.h"
#include "vantrel/analytics/user_data_loader.h"

namespace vantrel::analytics {
namespace {

// Serves both as the store key and as the storageKey value inside the saved JSON, so the expected
// strings below spell it out and must change with it.
constexpr std::string_view kKey = "AnalyticsModule_User_Data";
const std::string kPrefix = "<color=#00B6FF>[Analytics Module] </color>";

TEST(AnalyticsUserDataTest, FreshRecordStoredForm) {
    // A default-made record has isNewUser false and an empty storageKey; the loader test below
    // shows both filled in on first launch. The whole string is compared, so renaming, adding or
    // reordering a field breaks this test.
    EXPECT_EQ(AnalyticsUserData().ToJson(),
              R"({"storageKey":"","appName":"","deviceId":"","deviceType":"","appsFlyerId":"",)"
              R"("idfa_gaid":"","cohortDateTime":0,"cohortDay":"","cohortDayNumber":0,)"
              R"("cohortYearNumber":0,"cohortWeekday":0,"cohortWeekNumber":0,"startVersion":"",)"
              R"("appVersion":"","sessionCount":0,"uninterruptedSessionCount":0,)"
              R"("sessionDuringDayCount":0,"daysAfterInstall":0,"activeDaysAfterInstall":0,)"
              R"("timeSpentInGame":0,"lastSeen":0,"isNewUser":false,"lastSessionDateTime":0})");
}

TEST(AnalyticsUserDataTest, FirstLaunchCreatesSavesAndLogsANewUserThatLoadsBack) {
    testing::AnalyticsWorld fixture(testing::Utc(2023, 1, 1, 12));
    auto record = UserDataLoader::Load<AnalyticsUserData>(fixture.world, kKey);

    // The values follow from noon UTC on 2023-01-01. That day was a Sunday, stored as weekday 7,
    // and its week is 1, although ISO 8601 would put it in week 52 of 2022. The two date-time
    // numbers are equal because both mark this first launch.
    const std::string stored =
        R"({"storageKey":"AnalyticsModule_User_Data","appName":"Bimbop","deviceId":"device-42",)"
        R"("deviceType":"phone","appsFlyerId":"","idfa_gaid":"","cohortDateTime":5249767730427387904,)"
        R"("cohortDay":"2023-01-01","cohortDayNumber":1,"cohortYearNumber":2023,"cohortWeekday":7,)"
        R"("cohortWeekNumber":1,"startVersion":"1.2.3","appVersion":"1.2.3","sessionCount":0,)"
        R"("uninterruptedSessionCount":0,"sessionDuringDayCount":0,"daysAfterInstall":0,)"
        R"("activeDaysAfterInstall":0,"timeSpentInGame":0,"lastSeen":0,"isNewUser":true,)"
        R"("lastSessionDateTime":5249767730427387904})";
    EXPECT_EQ(fixture.store->GetString(kKey), stored);
    // ToString puts a readable summary first, then a blank line, then the same JSON that went to
    // the store.
    const std::string text =
        "[UserData] lastLoginDateTime:01/01/2023 12:00:00\n"
        "appName:Bimbop | deviceId:device-42 | cohortDay:2023-01-01 | cohortDayNumber:1 | "
        "cohortYearNumber:2023 | startVersion:1.2.3\n"
        "appVersion:1.2.3 | deviceType:phone | session:0 | daysAfterInstall:0 | "
        "timeSpentInGame:0\n\n" +
        stored;
    EXPECT_EQ(record->ToString(), text);
    // Comparing the full entry list also proves that creating a user logs nothing besides this one
    // message.
    const std::vector<engine::LogEntry> expected = {
        {engine::LogLevel::Info,
         kPrefix + "Creating new user (AnalyticsModule_User_Data)\n" + text}};
    EXPECT_EQ(fixture.log.Entries(), expected);

    fixture.log.Clear();
    // Three days pass, yet the loaded JSON is identical: Load does not recompute daysAfterInstall,
    // clear isNewUser or touch the last session time. The empty log shows that no new user was
    // created.
    fixture.clock.Advance(86400.0 * 3);
    auto again = UserDataLoader::Load<AnalyticsUserData>(fixture.world, kKey);
    EXPECT_EQ(again->ToJson(), stored);
    EXPECT_TRUE(fixture.log.Entries().empty());
}

TEST(AnalyticsUserDataTest, PopulateAddsTheUserPropertiesInOrderWithTheirTypes) {
    AnalyticsUserData record;
    record.appName = "Bimbop";
    record.deviceId = "d";
    record.appsFlyerId = "af";
    record.idfa_gaid = "ad";
    record.cohortDay = "2023-01-01";
    record.cohortDayNumber = 1;
    record.cohortYearNumber = 2023;
    record.cohortWeekday = 7;
    record.cohortWeekNumber = 1;
    record.startVersion = "1.0";
    record.deviceType = "tab";
    record.appVersion = "1.1";
    record.sessionCount = 5;
    record.daysAfterInstall = 2;
    record.activeDaysAfterInstall = 1;
    record.timeSpentInGame = 99;
    record.uninterruptedSessionCount = 4;
    record.lastSeen = 1700000000;
    // Set to a non-zero value but absent from the expected map, so the comparison fails if
    // Populate starts to send it.
    record.sessionDuringDayCount = 3;
    EventData map;
    record.Populate(map);

    EventData expected;
    expected.Add("app", "Bimbop");
    expected.Add("uuid", "d");
    expected.Add("appsflyer_id", "af");
    expected.Add("idfa_gaid", "ad");
    expected.Add("cohort_day", "2023-01-01");
    expected.Add("cohort_day_number", 1);
    expected.Add("cohort_year_number", 2023);
    expected.Add("cohort_weekday", 7);
    expected.Add("cohort_week_number", 1);
    expected.Add("start_version", "1.0");
    expected.Add("device_type", "tab");
    expected.Add("app_version", "1.1");
    expected.Add("session", 5);
    expected.Add("days_after_install", 2);
    expected.Add("active_days_after_install", 1);
    expected.Add("time_spent_in_game", 99);
    expected.Add("session_uninterrupted", 4);
    // The bare literal would be an int like the other numbers here; the explicit type builds this
    // entry from a 64-bit value.
    expected.Add("last_seen", std::int64_t{1700000000});
    // No field of the record holds this version; Populate adds it itself, so the text here must
    // follow the module's version.
    expected.Add("analytics_module_version", "2.4.13");
    EXPECT_EQ(map, expected);
}

TEST(AnalyticsUserDataTest, IsValidReportsTheFirstFailingTest) {
    struct Case {
        // Damages a copy of a valid record, so that the message can come from nothing but the
        // change made here.
        std::function<void(AnalyticsUserData&)> spoil;
        std::string error;
    };
    // Text fields fail when empty and also when they hold nothing but whitespace, as " " and "\n"
    // show. A cohortDayNumber of 0 is already invalid. The messages for the counters and times end
    // with the rejected value, for example "session is invalid :: -1".
    const std::vector<Case> cases = {
        {[](AnalyticsUserData& r) { r.appName = " "; }, "appName is invalid"},
        {[](AnalyticsUserData& r) { r.deviceId = ""; }, "deviceId is invalid"},
        {[](AnalyticsUserData& r) { r.cohortDay = "\n"; }, "cohortDay is invalid"},
        {[](AnalyticsUserData& r) { r.startVersion = ""; }, "startVersion is invalid"},
        {[](AnalyticsUserData& r) { r.cohortDayNumber = 0; }, "cohortDayNumber is invalid"},
        {[](AnalyticsUserData& r) { r.cohortYearNumber = -1; }, "cohortYearNumber is invalid"},
        {[](AnalyticsUserData& r) { r.appVersion = ""; }, "appVersion is invalid"},
        {[](AnalyticsUserData& r) { r.deviceType = ""; }, "deviceType is invalid"},
        {[](AnalyticsUserData& r) { r.sessionCount = -1; }, "session is invalid :: -1"},
        {[](AnalyticsUserData& r) { r.uninterruptedSessionCount = -2; },
         "uninterrupted session is invalid :: -2"},
        {[](AnalyticsUserData& r) { r.timeSpentInGame = -3; }, "timeSpentInGame is invalid :: -3"},
        {[](AnalyticsUserData& r) { r.lastSeen = -4; }, "lastSeen is invalid :: -4"},
        // Two faults: only the first test's message.
        {[](AnalyticsUserData& r) {
             // deviceType is spoiled first, but the appName message is expected: the order of the
             // checks inside IsValid decides, not the order of the changes.
             r.deviceType = "";
             r.appName = "";
         },
         "appName is invalid"},
    };
    testing::AnalyticsWorld fixture;
    const auto fresh = UserDataLoader::Load<AnalyticsUserData>(fixture.world, kKey);
    for (const Case& c : cases) {
        // A new copy for each case keeps one case's damage out of the next.
        AnalyticsUserData record = *fresh;
        c.spoil(record);
        // Removes the entry left by creating the user or by the previous case, so the error list
        // below holds this call's output alone.
        fixture.log.Clear();
        EXPECT_FALSE(record.IsValid()) << c.error;
        EXPECT_EQ(fixture.log.Lines(engine::LogLevel::Error), std::vector{kPrefix + c.error});
    }
    fixture.log.Clear();
    // The untouched record passes without logging, which also shows that the cases worked on
    // copies.
    EXPECT_TRUE(fresh->IsValid());
    EXPECT_TRUE(fixture.log.Entries().empty());
}

TEST(AnalyticsUserDataTest, ARecordNamingAnotherKeyIsSavedUnderTheKeyItCameFrom) {
    testing::AnalyticsWorld fixture(testing::Utc(2023, 1, 1, 12));
    UserDataLoader::Load<AnalyticsUserData>(fixture.world, kKey);
    std::string text = fixture.store->GetString(kKey);
    const std::string named = R"("storageKey":"AnalyticsModule_User_Data")";
    // Rewrites the key inside the saved JSON while the entry stays under kKey. If the stored form
    // no longer contained the searched text, find would return npos and replace would throw
    // std::out_of_range.
    text.replace(text.find(named), named.size(), R"("storageKey":"Stale_Key")");
    fixture.store->SetString(kKey, text);
    fixture.log.Clear();

    auto record = UserDataLoader::Load<AnalyticsUserData>(fixture.world, kKey);
    EXPECT_EQ(
        fixture.log.Lines(engine::LogLevel::Warning),
        std::vector<std::string>{kPrefix + "Stored user data 'AnalyticsModule_User_Data' names the "
                                           "key 'Stale_Key'; it is saved under "
                                           "'AnalyticsModule_User_Data'"});
    // Save must use the key given to Load, not the stale name in the JSON. Otherwise the count of
    // 7 would land under "Stale_Key" and the next Load with kKey would miss it.
    record->sessionCount = 7;
    record->Save();
    EXPECT_FALSE(fixture.store->HasKey("Stale_Key"));
    EXPECT_EQ(UserDataLoader::Load<AnalyticsUserData>(fixture.world, kKey)->sessionCount, 7)
        << "the next launch reads what this one counted";
}

TEST(EmptyUserDataTest, StoresOnlyItsKeyAndLoadsBackFromIt) {
    testing::AnalyticsWorld fixture;
    UserDataLoader::Load<EmptyUserData>(fixture.world, "NO_USER_DATA");
    EXPECT_EQ(fixture.store->GetString("NO_USER_DATA"), R"({"storageKey":"NO_USER_DATA"})");
    fixture.log.Clear();
    auto loaded = UserDataLoader::Load<EmptyUserData>(fixture.world, "NO_USER_DATA");
    EXPECT_EQ(loaded->storageKey, "NO_USER_DATA");
    EXPECT_TRUE(fixture.log.Entries().empty());
    EventData map;
    loaded->Populate(map);
    // Unlike AnalyticsUserData, this record adds no properties at all, not even the module
    // version.
    EXPECT_TRUE(map.Empty());
    // With no fields to summarise, the text is just the qualified type name.
    EXPECT_EQ(loaded->ToString(), "vantrel::analytics::EmptyUserData");
}

}  // namespace
}  // namespace vantrel::analytics
