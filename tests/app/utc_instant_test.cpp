/*
 * Checks the parser of UTC instants from both sides: texts that must give one exact instant, and
 * near misses that must give none.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/command_line/utc_instant.h"

namespace app {
namespace {

using namespace std::chrono;

// An offset is subtracted to reach UTC: 11:30 at +02:00 and 04:00 at -05:30 are both 09:30.
TEST(UtcInstant, ReadsIsoInstantsWithZoneOrOffset) {
    const engine::UtcTime base = sys_days{year{2024} / 10 / 27} + hours{9} + minutes{30};
    const struct {
        const char* text;
        engine::UtcTime instant;
    } cases[] = {
        {"2024-10-27T09:30:00Z", base},
        {"2024-10-27t09:30:00z", base},
        {"2024-10-27T11:30:00+02:00", base},
        {"2024-10-27T04:00:00-05:30", base},
        {"2024-10-27T09:30:00.25Z", base + milliseconds{250}},
        {"2024-10-27T09:30:00.000001Z", base + microseconds{1}},
        {"2024-02-29T00:00:00Z", sys_days{year{2024} / 2 / 29}},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseUtcInstant(c.text);
        // Stops the test before an empty result could be dereferenced.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.instant) << c.text;
    }
}

// A fraction needs one to six digits, an offset needs its colon, and 2023 has no 29 February.
TEST(UtcInstant, RefusesAnythingElse) {
    for (const char* text :
         {"", "2024-10-27", "2024-10-27T09:30:00", "2024-10-27 09:30:00Z", "2023-02-29T00:00:00Z",
          "2024-13-01T00:00:00Z", "2024-10-27T24:00:00Z", "2024-10-27T09:60:00Z",
          "2024-10-27T09:30:00.Z", "2024-10-27T09:30:00.1234567Z", "2024-10-27T09:30:00+0200",
          "2024-10-27T09:30:00Zjunk", "now"}) {
        EXPECT_FALSE(ParseUtcInstant(text)) << text;
    }
}

}  // namespace
}  // namespace app
