// Every stored key of the user-data records, given bad text, recovers with a fresh record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_user_data.h"
#include "analytics/conversion_data.h"
#include "analytics_world.h"
#include "vantrel/analytics/user_data.h"
#include "vantrel/analytics/user_data_loader.h"

namespace vantrel::analytics {
namespace {

// The two messages below are built from this at start-up. Constants in one file are initialised
// from top to bottom, so it must stay above them.
const std::string kPrefix = "<color=#00B6FF>[Analytics Module] </color>";
const std::string kSerializationFailed = kPrefix + "Old user, but serialization failed!";
const std::string kNotValid = kPrefix + "Old user, but data is not valid!\nuserData: ";

// A stored record of the module's user data that is valid except where a case spoils it.
const std::string kValidUserData =
    R"({"storageKey":"AnalyticsModule_User_Data","appName":"Bimbop","deviceId":"d",)"
    R"("deviceType":"phone","appsFlyerId":"","idfa_gaid":"","cohortDateTime":5249767298427387904,)"
    R"("cohortDay":"2023-01-01","cohortDayNumber":1,"cohortYearNumber":2023,"cohortWeekday":7,)"
    R"("cohortWeekNumber":1,"startVersion":"1.0","appVersion":"1.0","sessionCount":SESSIONS,)"
    R"("uninterruptedSessionCount":3,"sessionDuringDayCount":1,"daysAfterInstall":0,)"
    R"("activeDaysAfterInstall":0,"timeSpentInGame":10,"lastSeen":0,"isNewUser":false,)"
    R"("lastSessionDateTime":5249767298427387904})";

// Puts raw JSON text in the place of the 8-character SESSIONS marker, so the caller chooses the
// type as well as the value: 3 gives a number, and 3 inside quotes gives a string. The marker must
// occur in the template, as a failed find would make replace throw.
std::string UserDataWithSessions(const std::string& sessions) {
    std::string text = kValidUserData;
    text.replace(text.find("SESSIONS"), 8, sessions);
    return text;
}

struct Case {
    std::string key;
    // Empty means that nothing is stored under the key at all.
    std::string stored;
    // Error lines, in order; a line ending in "userData: " matches any record text after it.
    std::vector<std::string> errors;
    // True when the store must still hold the given text afterwards, false when a fresh record
    // must be there instead.
    bool keepsStored;
};

// Loads the key's record type; returns the loaded record's stored form.
std::string LoadRecord(testing::AnalyticsWorld& fixture, const std::string& key) {
    std::unique_ptr<AUserData> record;
    if (key == "AnalyticsModule_User_Data") {
        record = UserDataLoader::Load<AnalyticsUserData>(fixture.world, key);
    } else if (key == "Analytics_Conversion_Data") {
        record = UserDataLoader::Load<ConversionData>(fixture.world, key);
    } else {
        record = UserDataLoader::Load<EmptyUserData>(fixture.world, key);
    }
    // These hold for good and bad text alike: a rejected record has already been replaced by a
    // valid one when Load returns.
    EXPECT_TRUE(record->IsValid());
    EXPECT_EQ(record->storageKey, key);
    return record->ToJson();
}

TEST(StoredRecordsTest, BadStoredTextRecoversWithAFreshRecord) {
    const std::string user = "AnalyticsModule_User_Data";
    const std::string conversion = "Analytics_Conversion_Data";
    const std::string empty = "NO_USER_DATA";
    // Two stages can reject a record. Text that does not parse, or a member of the wrong type or
    // range, gives one serialization line; 2147483648, for example, is one more than a signed
    // 32-bit integer holds. Text that reads well but breaks a rule of the record, such as a
    // session count of -1 or two conversion keys against one value, gives the line for that rule
    // and then the not-valid line. A key with nothing stored gives no error.
    const std::vector<Case> cases = {
        {user, "", {}, false},
        {user, "garbage", {kSerializationFailed}, false},
        {user, kValidUserData.substr(0, 60), {kSerializationFailed}, false},
        {user, UserDataWithSessions("\"3\""), {kSerializationFailed}, false},
        {user, UserDataWithSessions("3.5"), {kSerializationFailed}, false},
        {user, UserDataWithSessions("2147483648"), {kSerializationFailed}, false},
        {user, "[1,2]", {kSerializationFailed}, false},
        {user, "null", {kSerializationFailed}, false},
        {user,
         UserDataWithSessions("-1"),
         {kPrefix + "session is invalid :: -1", kNotValid},
         false},
        // Missing members keep their fresh values, and then the record's own tests decide.
        {user, R"({"appName":"Bimbop"})", {kPrefix + "deviceId is invalid", kNotValid}, false},
        {user, UserDataWithSessions("3"), {}, true},
        {conversion, "{", {kSerializationFailed}, false},
        {conversion, R"({"m_hasTimedout":1})", {kSerializationFailed}, false},
        {conversion, R"({"m_cachedConversionDataKeys":[1]})", {kSerializationFailed}, false},
        {conversion, R"({"m_cachedConversionDataKeys":"a"})", {kSerializationFailed}, false},
        {conversion,
         R"({"storageKey":"Analytics_Conversion_Data","m_cachedConversionDataKeys":["a","b"],)"
         R"("m_cachedConversionDataValues":["1"]})",
         {kPrefix + "Conversion Keys count doesn't match Conversion Values count", kNotValid},
         false},
        {conversion,
         R"({"storageKey":"Analytics_Conversion_Data","m_hasTimedout":true,)"
         R"("m_hasConversionData":false,"m_cachedConversionDataKeys":[],)"
         R"("m_cachedConversionDataValues":[]})",
         {},
         true},
        {empty, "\xff\xfe", {kSerializationFailed}, false},
        {empty, R"({"storageKey":5})", {kSerializationFailed}, false},
        {empty, R"({"storageKey":"NO_USER_DATA")", {kSerializationFailed}, false},
        {empty, R"({"storageKey":"NO_USER_DATA"})", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " <- " + c.stored);
        // A new world for each case, so neither stored text nor log lines carry over.
        testing::AnalyticsWorld fixture;
        if (!c.stored.empty()) {
            fixture.store->SetString(c.key, c.stored);
        }
        const std::string loaded = LoadRecord(fixture, c.key);

        const auto errors = fixture.log.Lines(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), c.errors.size());
        for (std::size_t i = 0; i < errors.size(); ++i) {
            if (c.errors[i] == kNotValid) {
                // A backward search from position 0 can only match at the start, which makes this
                // a prefix test.
                EXPECT_EQ(errors[i].rfind(kNotValid, 0), 0u) << errors[i];
            } else {
                EXPECT_EQ(errors[i], c.errors[i]);
            }
        }
        // A kept record leaves the stored text unchanged, byte for byte. A replacement is already
        // saved when Load returns, in the form that ToJson() gives.
        EXPECT_EQ(fixture.store->GetString(c.key), c.keepsStored ? c.stored : loaded);
        const bool created =
            fixture.log.Contains(engine::LogLevel::Info, "Creating new user (" + c.key + ")");
        // A fresh record is announced for a missing key as well as for bad text, and a kept one is
        // not.
        EXPECT_EQ(created, !c.keepsStored);
    }
}

}  // namespace
}  // namespace vantrel::analytics
