// Built with the "ANALYTICS_LOG" switch off and the other three on.
#include <gtest/gtest.h>

#include <string>

#include "bimbop/engine/log/log.h"
#include "vantrel/analytics/analytics_debug.h"

#ifdef ANALYTICS_LOG
#error "this test must be built without ANALYTICS_LOG"
#endif

namespace vantrel::analytics {
namespace {

TEST(LogSwitchOffTest, InfoCallsVanishWithTheirMessageWhileOtherLevelsStay) {
    engine::LogCapture log;
    int messagesBuilt = 0;
    // Counts its own calls, which makes visible whether a macro evaluated its argument at all, not
    // merely whether something was logged.
    auto message = [&messagesBuilt](const char* text) {
        ++messagesBuilt;
        return std::string("built ") + text;
    };

    // With the switch off the argument is never evaluated, so code with needed side effects must
    // not be placed inside an info call.
    ANALYTICS_DEBUG_LOG(message("info"));
    EXPECT_EQ(messagesBuilt, 0);
    EXPECT_TRUE(log.Entries().empty());

    ANALYTICS_DEBUG_WARNING(message("warning"));
    ANALYTICS_DEBUG_ERROR(message("error"));
    // One call each for the warning and the error; a macro that evaluated its argument twice would
    // raise this count.
    EXPECT_EQ(messagesBuilt, 2);
    EXPECT_EQ(log.Lines(engine::LogLevel::Warning),
              std::vector<std::string>{"<color=#00B6FF>[Analytics Module] </color>built warning"});
    EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
}

}  // namespace
}  // namespace vantrel::analytics
