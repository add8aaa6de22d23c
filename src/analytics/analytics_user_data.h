/*
 * Declares the per-user analytics record together with two separate sets of names for its values.
 * UserData_AnalyticsModule holds the keys under which Populate exports user properties, and
 * JsonFields holds the names used for the JSON form. The install fields are filled once by
 * InitializeUserData, while the module's tracker keeps the counters and times moving from session
 * to session. A field added here needs an entry in JsonFields, and one in Populate if it should
 * also be a user property.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "bimbop/engine/time/clock.h"
#include "vantrel/analytics/user_data.h"

namespace vantrel::analytics {

/// The user-property keys of the module's per-user record.
struct UserData_AnalyticsModule {
    static constexpr std::string_view APP_NAME = "app";
    // Carries deviceId. The JSON form names the same value "deviceId", so the two sets of names
    // cannot be swapped.
    static constexpr std::string_view DEVICE_ID = "uuid";
    static constexpr std::string_view APPS_FLYER_ID = "appsflyer_id";
    static constexpr std::string_view IDFA_GAID = "idfa_gaid";
    static constexpr std::string_view COHORT_DAY = "cohort_day";
    static constexpr std::string_view COHORT_DAY_NUMBER = "cohort_day_number";
    static constexpr std::string_view COHORT_YEAR_NUMBER = "cohort_year_number";
    static constexpr std::string_view COHORT_WEEKDAY = "cohort_weekday";
    static constexpr std::string_view COHORT_WEEK_NUMBER = "cohort_week_number";
    static constexpr std::string_view START_VERSION = "start_version";
    static constexpr std::string_view DEVICE_TYPE = "device_type";
    static constexpr std::string_view APP_VERSION = "app_version";
    // Carries sessionCount, which includes sessions that began after an interruption.
    static constexpr std::string_view SESSION_COUNT = "session";
    static constexpr std::string_view DAYS_AFTER_INSTALL = "days_after_install";
    static constexpr std::string_view ACTIVE_DAYS_AFTER_INSTALL = "active_days_after_install";
    static constexpr std::string_view TIME_SPENT_IN_GAME = "time_spent_in_game";
    static constexpr std::string_view SESSION_COUNT_UNINTERRUPTED = "session_uninterrupted";
    static constexpr std::string_view LAST_SEEN = "last_seen";
    static constexpr std::string_view ANALYTICS_MODULE_VERSION = "analytics_module_version";
};

/// The module's per-user cohort and activity record, stored under
/// "AnalyticsModule_User_Data". A fresh object holds "" and 0 / false everywhere.
class AnalyticsUserData : public AUserData {
  public:
    /// Dates the record with one reading of the bound clock's UTC time; needs a clock.
    void InitializeUserData() override;
    // False for a fresh object, whose texts are blank, until InitializeUserData or loaded values
    // fill it.
    bool IsValid() const override;
    void Populate(EventData& dictionary) const override;
    std::string ToString() const override;
    std::string ToJson() const override;

    /// Monday 1 ... Sunday 7.
    static int GetWeekdayNumber(engine::UtcTime dateTime);
    /// Week of the year, weeks starting on Monday, week 1 holding 1 January: 1 to 54.
    static int GetWeekNumber(engine::UtcTime dateTime);
    /// "tab" when the screen's diagonal is over 7 inches, else "phone".
    static std::string GetDeviceType();

    std::string appName;
    std::string deviceId;
    std::string deviceType;
    // Stays empty until the tracker's SetAppsFlyerId stores the attribution client's id.
    std::string appsFlyerId;
    std::string idfa_gaid;
    // Install moment in the stored date format. While it is 0 or less, OnSessionStart sets
    // daysAfterInstall to 0 instead of computing a difference.
    std::int64_t cohortDateTime = 0;
    std::string cohortDay;
    // Day of the year of the install, counted from 1. It identifies a date only together with
    // cohortYearNumber.
    std::int32_t cohortDayNumber = 0;
    std::int32_t cohortYearNumber = 0;
    std::int32_t cohortWeekday = 0;
    std::int32_t cohortWeekNumber = 0;
    // The version at install time. It stays as it is, while appVersion is refreshed at each
    // session start, so the two differ after an update.
    std::string startVersion;
    std::string appVersion;
    std::int32_t sessionCount = 0;
    // Grows only when a session starts without the interruption flag, while sessionCount grows at
    // every start.
    std::int32_t uninterruptedSessionCount = 0;
    // Goes back to 1 at the first session of a new UTC day.
    std::int32_t sessionDuringDayCount = 0;
    // Full 24-hour spans from the install to the latest session start. It is not updated between
    // sessions.
    std::int32_t daysAfterInstall = 0;
    // Number of later days with at least one session; days without one add nothing. Sessions on
    // the install day, twice on day 3 and once on day 7 give 2.
    std::int32_t activeDaysAfterInstall = 0;
    // Whole seconds over all sessions, brought up to date before an event is tracked.
    std::int32_t timeSpentInGame = 0;
    // Unix seconds of the latest tracked event, or 0 before the first. The next session start
    // measures its time_since_last from it.
    std::int64_t lastSeen = 0;
    // Set by InitializeUserData and cleared once the first-launch event has been sent, so that
    // event goes out once per record.
    bool isNewUser = false;
    // Start of the latest session in the stored date format, used to decide whether the next
    // session falls on a new day.
    std::int64_t lastSessionDateTime = 0;

    static constexpr auto JsonFields() {
        using U = AnalyticsUserData;
        using engine::JsonField;
        // The base class's fields come first, followed by every data member of this class. The
        // names are part of the stored form: records written under an old name would not match a
        // renamed one.
        return std::tuple_cat(
            BaseJsonFields(),
            std::tuple{JsonField("appName", &U::appName),
                       JsonField("deviceId", &U::deviceId),
                       JsonField("deviceType", &U::deviceType),
                       JsonField("appsFlyerId", &U::appsFlyerId),
                       JsonField("idfa_gaid", &U::idfa_gaid),
                       JsonField("cohortDateTime", &U::cohortDateTime),
                       JsonField("cohortDay", &U::cohortDay),
                       JsonField("cohortDayNumber", &U::cohortDayNumber),
                       JsonField("cohortYearNumber", &U::cohortYearNumber),
                       JsonField("cohortWeekday", &U::cohortWeekday),
                       JsonField("cohortWeekNumber", &U::cohortWeekNumber),
                       JsonField("startVersion", &U::startVersion),
                       JsonField("appVersion", &U::appVersion),
                       JsonField("sessionCount", &U::sessionCount),
                       JsonField("uninterruptedSessionCount", &U::uninterruptedSessionCount),
                       JsonField("sessionDuringDayCount", &U::sessionDuringDayCount),
                       JsonField("daysAfterInstall", &U::daysAfterInstall),
                       JsonField("activeDaysAfterInstall", &U::activeDaysAfterInstall),
                       JsonField("timeSpentInGame", &U::timeSpentInGame),
                       JsonField("lastSeen", &U::lastSeen),
                       JsonField("isNewUser", &U::isNewUser),
                       JsonField("lastSessionDateTime", &U::lastSessionDateTime)});
    }
};

}  // namespace vantrel::analytics
