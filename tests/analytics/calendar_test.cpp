/*
 * Pins the calendar arithmetic, the stored form of dates and the phone-or-tablet choice made from
 * the screen size. The first two tests pass fixed instants straight to the conversions, while the
 * device test edits the global device facts and leans on its fixture to put them back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analytics/analytics_user_data.h"
#include "analytics/stored_date_time.h"
#include "analytics_world.h"

namespace vantrel::analytics {
namespace {

using testing::Utc;

TEST(CalendarTest, CohortDayWeekdayAndWeek) {
    struct Case {
        engine::UtcTime instant;
        std::string day;
        int dayNumber;
        int weekday;
        int week;
    };
    // Weekdays run from Monday as 1 to Sunday as 7, and a new week starts on each Monday, whatever
    // day January 1 was. In 2012 day 1 is a Sunday and fills week 1, days 2 to 8 are week 2, and
    // day 366 lands in week 54.
    const std::vector<Case> cases = {
        {Utc(2023, 1, 1), "2023-01-01", 1, 7, 1},  // a Sunday: week 1 is one day long
        {Utc(2023, 1, 2), "2023-01-02", 2, 1, 2},  // the first Monday starts week 2
        {Utc(2024, 12, 31, 23, 59, 59), "2024-12-31", 366, 2, 53},
        {Utc(2012, 12, 31), "2012-12-31", 366, 1, 54},  // leap year that began on a Sunday
        {Utc(2021, 1, 1), "2021-01-01", 1, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(DayText(c.instant), c.day);
        EXPECT_EQ(DayOfYear(c.instant), c.dayNumber);
        EXPECT_EQ(AnalyticsUserData::GetWeekdayNumber(c.instant), c.weekday);
        EXPECT_EQ(AnalyticsUserData::GetWeekNumber(c.instant), c.week);
    }
}

TEST(CalendarTest, StoredDateTimeFormAndText) {
    // The stored number is 638081280000000000 ticks of 100 nanoseconds since year 1, plus 2^62 for
    // the kind held in the top two bits.
    EXPECT_EQ(ToStoredDateTime(Utc(2023, 1, 1)), 5249767298427387904);
    EXPECT_EQ(FromStoredDateTime(5249767298427387904), Utc(2023, 1, 1));
    // Kind 0 reads the same ticks; 0 is the first instant of the calendar.
    EXPECT_EQ(FromStoredDateTime(638081280000000000), Utc(2023, 1, 1));
    EXPECT_EQ(DateTimeText(FromStoredDateTime(0)), "01/01/0001 00:00:00");
    // 1234 microseconds are 12340 whole ticks, so the round trip is exact; the text form drops the
    // fraction.
    const engine::UtcTime instant = Utc(2024, 2, 29, 7, 5, 9) + std::chrono::microseconds(1234);
    EXPECT_EQ(FromStoredDateTime(ToStoredDateTime(instant)), instant);
    EXPECT_EQ(DateTimeText(instant), "02/29/2024 07:05:09");
    EXPECT_EQ(UnixSeconds(Utc(1970, 1, 1, 0, 0, 1)), 1);
}

TEST(CalendarTest, DeviceTypeByScreenDiagonal) {
    struct Case {
        int width;
        int height;
        float dpi;
        std::string type;
    };
    const std::vector<Case> cases = {
        {1080, 1920, 420, "phone"},                          // about 5.25 inches
        {1200, 1920, 240, "tab"},                            // about 9.43 inches
        {700, 0, 100, "phone"},                              // exactly 7 inches
        {701, 0, 100, "tab"},       {1080, 1920, 0, "tab"},  // no density: an infinite diagonal
    };
    testing::AnalyticsWorld fixture;
    for (const Case& c : cases) {
        engine::Device().screenWidth = c.width;
        engine::Device().screenHeight = c.height;
        engine::Device().screenDpi = c.dpi;
        EXPECT_EQ(AnalyticsUserData::GetDeviceType(), c.type)
            << c.width << "x" << c.height << " at " << c.dpi;
    }
}

}  // namespace
}  // namespace vantrel::analytics
