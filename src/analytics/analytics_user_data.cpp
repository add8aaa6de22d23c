/*
 * Fills, checks and exports the per-user record. InitializeUserData stamps a new record with the
 * install date, device and version, and the static helpers supply the weekday, week number and
 * device type. IsValid rejects records with blank identity fields or negative counters. Populate
 * copies the values meant as user properties into event data, while ToString and ToJson render the
 * record as text.
 */
#include "analytics/analytics_user_data.h"

#include <chrono>
#include <cmath>

#include "analytics/blank_text.h"
#include "analytics/stored_date_time.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/json/json_record.h"
#include "bimbop/engine/platform/device.h"
#include "vantrel/analytics/analytics_debug.h"
#include "vantrel/analytics/analytics_version.h"

namespace vantrel::analytics {

namespace {

constexpr float kTabletDiagonalInches = 7.0f;

}  // namespace

void AnalyticsUserData::InitializeUserData() {
    // One reading serves all the date fields, so they agree even when the call happens around
    // midnight.
    const engine::UtcTime now = UtcNowNotBeforeEpoch(BoundWorld()->GetClock());
    const engine::DeviceFacts& device = engine::Device();
    // Starting from the install moment rather than 0 keeps the tracker from counting the install
    // day as an active day after the install.
    lastSessionDateTime = ToStoredDateTime(now);
    appName = device.productName;
    cohortDateTime = ToStoredDateTime(now);
    cohortDay = DayText(now);
    cohortDayNumber = DayOfYear(now);
    cohortYearNumber = Year(now);
    cohortWeekday = GetWeekdayNumber(now);
    cohortWeekNumber = GetWeekNumber(now);
    startVersion = device.applicationVersion;
    deviceId = device.deviceUniqueIdentifier;
    deviceType = GetDeviceType();
    appVersion = device.applicationVersion;
    // Counters not assigned here, such as sessionCount and lastSeen, keep what the object already
    // holds, which is 0 in a fresh one.
    activeDaysAfterInstall = 0;
    timeSpentInGame = 0;
    isNewUser = true;
}

// Stops at the first failed check and logs only that one, so a record with several bad fields
// reports just the earliest.
bool AnalyticsUserData::IsValid() const {
    auto fail = [](const std::string& message) {
        ANALYTICS_DEBUG_ERROR(message);
        return false;
    };
    if (IsBlank(appName)) {
        return fail("appName is invalid");
    }
    if (IsBlank(deviceId)) {
        return fail("deviceId is invalid");
    }
    if (IsBlank(cohortDay)) {
        return fail("cohortDay is invalid");
    }
    if (IsBlank(startVersion)) {
        return fail("startVersion is invalid");
    }
    // Days of the year count from 1, so the 0 of a record that was never initialized is rejected
    // as well as a negative number.
    if (cohortDayNumber <= 0) {
        return fail("cohortDayNumber is invalid");
    }
    if (cohortYearNumber <= 0) {
        return fail("cohortYearNumber is invalid");
    }
    if (IsBlank(appVersion)) {
        return fail("appVersion is invalid");
    }
    if (IsBlank(deviceType)) {
        return fail("deviceType is invalid");
    }
    // Zero is valid here and in the checks below, since a new record has no sessions, play time or
    // events yet. Only a negative value, such as a wrapped counter, fails.
    if (sessionCount < 0) {
        return fail("session is invalid :: " + std::to_string(sessionCount));
    }
    if (uninterruptedSessionCount < 0) {
        return fail("uninterrupted session is invalid :: " +
                    std::to_string(uninterruptedSessionCount));
    }
    if (timeSpentInGame < 0) {
        return fail("timeSpentInGame is invalid :: " + std::to_string(timeSpentInGame));
    }
    if (lastSeen < 0) {
        return fail("lastSeen is invalid :: " + std::to_string(lastSeen));
    }
    return true;
}

// Leaves out cohortDateTime, lastSessionDateTime, isNewUser and sessionDuringDayCount. The last of
// these travels as a property of the session events instead.
void AnalyticsUserData::Populate(EventData& dictionary) const {
    using K = UserData_AnalyticsModule;
    AddProperty(dictionary, K::APP_NAME, appName);
    AddProperty(dictionary, K::DEVICE_ID, deviceId);
    AddProperty(dictionary, K::APPS_FLYER_ID, appsFlyerId);
    AddProperty(dictionary, K::IDFA_GAID, idfa_gaid);
    AddProperty(dictionary, K::COHORT_DAY, cohortDay);
    AddProperty(dictionary, K::COHORT_DAY_NUMBER, cohortDayNumber);
    AddProperty(dictionary, K::COHORT_YEAR_NUMBER, cohortYearNumber);
    AddProperty(dictionary, K::COHORT_WEEKDAY, cohortWeekday);
    AddProperty(dictionary, K::COHORT_WEEK_NUMBER, cohortWeekNumber);
    AddProperty(dictionary, K::START_VERSION, startVersion);
    AddProperty(dictionary, K::DEVICE_TYPE, deviceType);
    AddProperty(dictionary, K::APP_VERSION, appVersion);
    AddProperty(dictionary, K::SESSION_COUNT, sessionCount);
    AddProperty(dictionary, K::DAYS_AFTER_INSTALL, daysAfterInstall);
    AddProperty(dictionary, K::ACTIVE_DAYS_AFTER_INSTALL, activeDaysAfterInstall);
    AddProperty(dictionary, K::TIME_SPENT_IN_GAME, timeSpentInGame);
    AddProperty(dictionary, K::SESSION_COUNT_UNINTERRUPTED, uninterruptedSessionCount);
    AddProperty(dictionary, K::LAST_SEEN, lastSeen);
    AddProperty(dictionary, K::ANALYTICS_MODULE_VERSION, VERSION);
}

std::string AnalyticsUserData::ToString() const {
    // The label says lastLoginDateTime, but the value is the start of the last counted session.
    std::string text =
        "[UserData] lastLoginDateTime:" + DateTimeText(FromStoredDateTime(lastSessionDateTime)) +
        "\n";
    text += "appName:" + appName + " | deviceId:" + deviceId + " | cohortDay:" + cohortDay +
            " | cohortDayNumber:" + std::to_string(cohortDayNumber) +
            " | cohortYearNumber:" + std::to_string(cohortYearNumber) +
            " | startVersion:" + startVersion + "\n";
    text += "appVersion:" + appVersion + " | deviceType:" + deviceType +
            " | session:" + std::to_string(sessionCount) +
            " | daysAfterInstall:" + std::to_string(daysAfterInstall) +
            " | timeSpentInGame:" + std::to_string(timeSpentInGame) + "\n\n";
    text += ToJson();
    return text;
}

std::string AnalyticsUserData::ToJson() const {
    return engine::ToJson(*this);
}

int AnalyticsUserData::GetWeekdayNumber(engine::UtcTime dateTime) {
    // The time of day is dropped first, because a weekday is built from whole days. The ISO
    // encoding gives Sunday as 7 rather than 0.
    return static_cast<int>(
        std::chrono::weekday{std::chrono::floor<std::chrono::days>(dateTime)}.iso_encoding());
}

int AnalyticsUserData::GetWeekNumber(engine::UtcTime dateTime) {
    // Zero-based, so that 1 January adds nothing to the offset below.
    const int dayOfYear = DayOfYear(dateTime) - 1;
    const std::chrono::sys_days firstOfYear{
        std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(dateTime)}.year() /
        std::chrono::January / 1};
    const int firstWeekday = static_cast<int>(std::chrono::weekday{firstOfYear}.iso_encoding()) - 1;
    // Shifting by the weekday of 1 January makes the number change on Mondays. In 2023, which
    // began on a Sunday (offset 6), 1 January gives 6 / 7 + 1 = 1 and 2 January gives 7 / 7 + 1 =
    // 2. A leap year beginning on a Sunday reaches (365 + 6) / 7 + 1 = 54 on 31 December.
    return (dayOfYear + firstWeekday) / 7 + 1;
}

std::string AnalyticsUserData::GetDeviceType() {
    const engine::DeviceFacts& device = engine::Device();
    // Pixels divided by dots per inch give inches: 1600 x 2560 at 320 dpi is 5 x 8 inches, a
    // diagonal of about 9.4, hence "tab". 1080 x 1920 at 400 dpi is 2.7 x 4.8, about 5.5, hence
    // "phone".
    const float width = static_cast<float>(device.screenWidth) / device.screenDpi;
    const float height = static_cast<float>(device.screenHeight) / device.screenDpi;
    const float diagonal = std::sqrt(width * width + height * height);
    // The comparison is strict, so a diagonal of exactly 7 inches is still a phone.
    return diagonal > kTabletDiagonalInches ? "tab" : "phone";
}

}  // namespace vantrel::analytics
