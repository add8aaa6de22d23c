/*
 * Compares what the tracking clients receive when an event is sent at once and when it first
 * passes through the pending queue. One table supplies both the event data and the two expected
 * results, and the tests differ in whether attribution was stored before the launch. Queued values
 * are kept as text, so integers and booleans arrive as strings, while null survives through a
 * marker.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "module_fixture.h"

namespace vantrel::analytics::testing {
namespace {

using ::testing::IsEmpty;

// One value of each kind the trackers use, with what the product-analytics client receives
// when the event is sent at once and when it went through the pending queue.
struct ValueCase {
    std::string key;
    EventValue value;
    sdk::PropertyValue atOnce;
    sdk::PropertyValue afterQueue;
};

const std::vector<ValueCase>& ValueCases() {
    // The order of this list matters, because CaseData adds the values in it and ExpectValues
    // compares by position. The value -7000000000 does not fit in 32 bits, so narrowing on the way
    // would show.
    static const std::vector<ValueCase> cases = {
        {"int", std::int32_t{42}, std::int32_t{42}, std::string("42")},
        {"negative_long", std::int64_t{-7000000000}, std::int64_t{-7000000000},
         std::string("-7000000000")},
        {"flag", true, true, std::string("True")},
        {"off", false, false, std::string("False")},
        {"null", nullptr, std::monostate{}, std::monostate{}},
        {"text", "hello", std::string("hello"), std::string("hello")},
        // A string that equals the null marker cannot be told from a stored null.
        {"marker", std::string(STRING_NULL_VALUE), std::string(STRING_NULL_VALUE),
         std::monostate{}},
    };
    return cases;
}

EventData CaseData() {
    EventData data;
    for (const ValueCase& c : ValueCases()) {
        data.Add(c.key, c.value);
    }
    return data;
}

// The event properties and user properties the client received for the named event.
std::pair<sdk::Properties, sdk::Properties> SentAmplitudeEvent(const Launch& launch,
                                                               const std::string& name) {
    const auto& calls = launch.services.amplitude.Log().Calls();
    // An Amplitude event is three calls in a row: clear the user properties, set them, log the
    // event. Starting at 2 keeps both look-backs in range. Clearing first stops properties of the
    // previous event from staying on when the next one lacks them.
    for (std::size_t i = 2; i < calls.size(); ++i) {
        if (calls[i].operation == "logEvent" &&
            std::get<std::string>(calls[i].arguments[0]) == name) {
            EXPECT_EQ(calls[i - 2].operation, "clearUserProperties");
            EXPECT_EQ(calls[i - 1].operation, "setUserProperties");
            return {std::get<sdk::Properties>(calls[i].arguments[1]),
                    std::get<sdk::Properties>(calls[i - 1].arguments[0])};
        }
    }
    ADD_FAILURE() << name << " was not sent";
    return {};
}

void ExpectValues(const sdk::Properties& sent, bool afterQueue) {
    // The fatal form stops here on a size mismatch, which keeps the index into ValueCases within
    // range.
    ASSERT_EQ(sent.size(), ValueCases().size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const ValueCase& c = ValueCases()[i];
        EXPECT_EQ(sent[i].key, c.key);
        EXPECT_EQ(sent[i].value, afterQueue ? c.afterQueue : c.atOnce) << c.key;
    }
}

class EventValuesTest : public InstallTest {};

TEST_F(EventValuesTest, SentAtOnceKeepTheirTypes) {
    // With attribution already stored nothing is held back, so the values skip the text form of
    // the queue.
    StoreReceivedConversion(dataDir.Path());
    Launch launch(dataDir.Path());
    launch.Initialize();
    const EventData data = CaseData();
    launch.Game().TrackEvent("Values", &data, ETrackingEndpoint::AMPLITUDE);

    const auto [eventProperties, userProperties] = SentAmplitudeEvent(launch, "Values");
    ExpectValues(eventProperties, false);
    EXPECT_EQ(userProperties.front().key, "app");
    // The stored attribution entry comes last, after the trackers' own properties that begin with
    // app.
    EXPECT_EQ(userProperties.back(), (sdk::Property{"media_source", std::string("organic")}));
}

TEST_F(EventValuesTest, AfterTheQueueEveryNonNullValueIsText) {
    Launch launch(dataDir.Path());
    launch.Initialize();
    const EventData data = CaseData();
    // Attribution is not there yet, so this event waits behind the two launch events. Ten frames
    // are enough: two launch events, these three and two announcement entries come to seven at
    // most.
    launch.Game().TrackEvent("Values", &data, ETrackingEndpoint::AMPLITUDE);
    launch.Game().TrackEvent("Values", &data, ETrackingEndpoint::APPSFLYER);
    launch.Game().TrackEvent("Values", &data, ETrackingEndpoint::FIREBASE);
    launch.services.appsFlyer.DeliverConversionDataSuccess(R"({"media_source":"late"})");
    launch.RunFrames(10);
    ASSERT_EQ(launch.Module().PendingEventCount(), 0u);

    const auto [eventProperties, userProperties] = SentAmplitudeEvent(launch, "Values");
    ExpectValues(eventProperties, true);
    EXPECT_EQ(userProperties.back(), (sdk::Property{"media_source", std::string("late")}))
        << "the conversion entries of the moment of sending";

    // The attribution client gets text values and no user data; Firebase gets nothing.
    const auto sent = launch.services.appsFlyer.Log().CallsOf("sendEvent");
    // The two calls are the AppsFlyer copy of Values and the announcement. Both null and marker
    // arrive as empty text, because the marker string was read back from the queue as a null.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].arguments[0], sdk::RecordedArgument(std::string("Values")));
    EXPECT_EQ(std::get<sdk::TextProperties>(sent[0].arguments[1]),
              (sdk::TextProperties{{"int", "42"},
                                   {"negative_long", "-7000000000"},
                                   {"flag", "True"},
                                   {"off", "False"},
                                   {"null", ""},
                                   {"text", "hello"},
                                   {"marker", ""}}));
    EXPECT_EQ(sent[1].arguments[0],
              sdk::RecordedArgument(std::string("INSTALL_PARAMETERS_RECEIVED")));
    EXPECT_THAT(std::get<sdk::TextProperties>(sent[1].arguments[1]), IsEmpty());
    // The copies meant for the other two endpoints must not reach Amplitude as well.
    EXPECT_EQ(std::ranges::count(launch.AmplitudeEvents(), "Values"), 1);
}

}  // namespace
}  // namespace vantrel::analytics::testing
