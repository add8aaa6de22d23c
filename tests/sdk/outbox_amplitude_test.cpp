/*
 * Checks the Amplitude client that records events in a persistent outbox and uploads them from a
 * second thread. Most tests drive the client under a hand-moved clock and then read the stored
 * events back as JSON. The upload tests point it at a loopback server and wait for requests to
 * arrive there, since sending runs beside the test. Clients in a test share the fixture's outbox,
 * which is how a relaunch is played: the old client goes, a new one continues from what is stored.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "bimbop/engine/log/log.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/outbox.h"
#include "bimbop/sdk/outbox_amplitude.h"
#include "sdk/loopback_server.h"
#include "support/temp_dir.h"

namespace sdk {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using SteadyClock = std::chrono::steady_clock;

constexpr auto kStart =
    std::chrono::sys_days{std::chrono::year{2026} / 3 / 14} + std::chrono::hours{9};
// The same instant as kStart in milliseconds since the Unix epoch. Expected times and session ids
// are built from it, so the two constants must change together.
constexpr std::int64_t kStartMs = 1'773'478'800'000;

// In order: the device id, the app version, the platform and the OS name, as the first test reads
// them back from an event.
AmplitudeDeviceFacts Facts() {
    return {"device-1234", "0.1.0", "Desktop", "Linux"};
}

// The outbox is real and lives in a temporary directory, so a test can replace the client, or open
// the outbox a second time, and still find the events.
class OutboxAmplitudeTest : public ::testing::Test {
  protected:
    OutboxAmplitudeTest() : clock_(engine::UtcTime(kStart)), outbox_(Outbox::Open(dir_.Path())) {}

    // Parses the bodies in the order in which the outbox returns them, which the tests rely on
    // when they index the result.
    std::vector<nlohmann::json> Stored() {
        std::vector<nlohmann::json> events;
        for (const OutboxEvent& event : outbox_->All()) {
            events.push_back(nlohmann::json::parse(event.body));
        }
        return events;
    }

    // Declared first, so the directory exists before the outbox opens in it and outlives the
    // outbox at the end of the test.
    engine::testing::TempDir dir_;
    engine::ManualClock clock_;
    std::unique_ptr<Outbox> outbox_;
};

TEST_F(OutboxAmplitudeTest, EventsCarryTheFieldsAndTheUserPropertiesInForceAtTheCall) {
    OutboxAmplitude client(*outbox_, clock_, Facts(), {});
    client.init("key");
    client.setUserId("player-7");
    client.setUserProperties({{"cohort", std::int32_t{3}}, {"media_source", std::string("x")}});
    // One value of each of several kinds: 1 << 40 is 1099511627776, too large for 32 bits, so a
    // narrowed number would show, and the empty monostate must become a JSON null.
    const Properties properties{{"level", std::int32_t{4}},
                                {"big", std::int64_t{1} << 40},
                                {"hinted", true},
                                {"nothing", std::monostate{}}};
    // Moves time between creating the client and the first event, so that 1500 ms in the session
    // id proves that it comes from the event and not from the start of the client.
    clock_.Advance(1.5);
    client.logEvent("Game_Level_Started", &properties);
    // Without the clear, media_source would still be in the second event, because setting
    // properties adds to those in force.
    client.clearUserProperties();
    client.setUserProperties({{"cohort", std::int32_t{4}}});
    client.logEvent("Plain", nullptr);

    const auto events = Stored();
    ASSERT_EQ(events.size(), 2u);
    const nlohmann::json& first = events[0];
    std::vector<std::string> fields;
    for (const auto& [key, value] : first.items()) {
        fields.push_back(key);
    }
    // An exact set of names: an extra field fails the test just as a missing one does.
    EXPECT_THAT(fields, ::testing::UnorderedElementsAre(
                            "event_type", "device_id", "user_id", "time", "event_properties",
                            "user_properties", "insert_id", "session_id", "app_version", "platform",
                            "os_name"));
    EXPECT_EQ(first["event_type"], "Game_Level_Started");
    EXPECT_EQ(first["device_id"], "device-1234");
    EXPECT_EQ(first["user_id"], "player-7");
    EXPECT_EQ(first["time"], kStartMs + 1500);
    // The session starts with its first event.
    EXPECT_EQ(first["session_id"], kStartMs + 1500);
    EXPECT_EQ(
        first["event_properties"],
        nlohmann::json::parse(R"({"level":4,"big":1099511627776,"hinted":true,"nothing":null})"));
    EXPECT_EQ(first["user_properties"],
              nlohmann::json::parse(R"({"cohort":3,"media_source":"x"})"));
    EXPECT_EQ(first["app_version"], "0.1.0");
    EXPECT_EQ(first["platform"], "Desktop");
    EXPECT_EQ(first["os_name"], "Linux");
    // A null properties pointer gives an empty object, not a missing field.
    EXPECT_EQ(events[1]["event_properties"], nlohmann::json::object());
    EXPECT_EQ(events[1]["user_properties"], nlohmann::json::parse(R"({"cohort":4})"));

    // The pattern of a random (version 4) UUID: the third group starts with 4 and the fourth with
    // 8, 9, a or b.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    const auto stored = outbox_->All();
    EXPECT_TRUE(std::regex_match(stored[0].insertId, uuid)) << stored[0].insertId;
    // The id exists twice, in the outbox entry and in the body that is sent, and both must agree.
    EXPECT_EQ(first["insert_id"], stored[0].insertId);
    EXPECT_NE(stored[0].insertId, stored[1].insertId);
}

// The user properties' text is made again only when they change; each event still carries
// exactly those in force at its call.
TEST_F(OutboxAmplitudeTest, EveryEventCarriesTheUserPropertiesInForceAfterClearsAndSets) {
    OutboxAmplitude client(*outbox_, clock_, Facts(), {});
    const Properties both{{"cohort", std::int32_t{3}}, {"source", std::string("x")}};
    const auto log = [&client] { client.logEvent("e", nullptr); };
    client.setUserProperties(both);
    log();
    client.clearUserProperties();
    client.setUserProperties(both);  // the same again, as the adapter sets them
    log();
    client.clearUserProperties();
    log();  // cleared, none set
    client.setUserProperties(both);
    // Set without a clear: cohort goes from 3 to 4, source stays x and extra is new, which gives
    // the fourth expected text.
    client.setUserProperties({{"cohort", std::int32_t{4}}, {"extra", true}});  // on top
    log();
    client.clearUserProperties();
    client.setUserProperties(both);  // after a set on top: not the same as the last whole set
    log();
    client.clearUserProperties();
    client.setUserProperties({{"source", std::string("y")}});
    log();

    // One text for each log() call above, in order. Both sides are compared as parsed JSON, so the
    // order of the keys does not matter here.
    const char* expected[] = {R"({"cohort":3,"source":"x"})",
                              R"({"cohort":3,"source":"x"})",
                              "{}",
                              R"({"cohort":4,"source":"x","extra":true})",
                              R"({"cohort":3,"source":"x"})",
                              R"({"source":"y"})"};
    const auto events = Stored();
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i]["user_properties"], nlohmann::json::parse(expected[i]))
            << "event " << i;
    }
}

// The client's session rule over pauses and launches: an event more than the minimum time
// (5 minutes unless set) after the one before starts a session whose id is its time; a launch
// within that time goes on with the session of the last one.
TEST_F(OutboxAmplitudeTest, ASessionEndsAfterTheMinimumTimeWithoutEventsAcrossLaunches) {
    // The steps fall at 0, 60, 360, 660.5, 860.5, 1260.5 and 1270.5 seconds. The gap is measured
    // from the previous event and not from the session's start: at 360 s the first session still
    // runs, though it is older than five minutes.
    const struct {
        double after;  // seconds after the previous event
        bool relaunch;
        double session;  // the expected session's start, in seconds from kStart
    } timeline[] = {
        {0, false, 0},         {60, false, 0},
        {300, false, 0},                            // exactly the minimum: the same
        {300.5, false, 660.5}, {200, true, 660.5},  // a launch within it goes on
        {400, true, 1260.5},   {10, false, 1260.5},
    };
    auto client =
        std::make_unique<OutboxAmplitude>(*outbox_, clock_, Facts(), AmplitudeUploadConfig{});
    double at = 0;
    std::vector<std::int64_t> expected;
    for (const auto& step : timeline) {
        at += step.after;
        clock_.Advance(step.after);
        if (step.relaunch) {
            // The old client must be gone before the new one is made; a plain assignment would
            // build the new one first, and two would be alive on one outbox.
            client.reset();
            client = std::make_unique<OutboxAmplitude>(*outbox_, clock_, Facts(),
                                                       AmplitudeUploadConfig{});
        }
        // Alternates plain events with revenue, so that both kinds are shown to keep a session
        // alive and to start one.
        if (expected.size() % 2 == 0) {
            client->logEvent("Step", nullptr);
        } else {
            client->logRevenue("hint", 1, 0.99);
        }
        // Session starts are whole or half seconds, so the conversion is exact: 660.5 becomes
        // 660500 ms after the start.
        expected.push_back(kStartMs + static_cast<std::int64_t>(step.session * 1000));
        EXPECT_EQ(client->SessionId(), expected.back()) << "at " << at << " s";
    }
    // A shorter minimum, set on the client: 11 s without events is a new session.
    client->setMinTimeBetweenSessionsMillis(10'000);
    clock_.Advance(11);
    client->logEvent("Step", nullptr);
    // The last step was at 1270.5 s, so the new session starts at 1281.5 s. A gap of 11 s is far
    // below the default five minutes, so the new minimum alone explains it.
    expected.push_back(kStartMs + static_cast<std::int64_t>((at + 11) * 1000));

    // The outbox keeps each event's own session id, in its column and in the body.
    const auto events = outbox_->All();
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].sessionId, expected[i]) << i;
        EXPECT_EQ(nlohmann::json::parse(events[i].body)["session_id"], expected[i]) << i;
    }
}

TEST_F(OutboxAmplitudeTest, AnEventHandedOverAgainWithItsInsertIdIsRecordedOnce) {
    engine::LogCapture log;
    OutboxAmplitude client(*outbox_, clock_, Facts(), {});
    client.init("key");
    client.logEvent("Queued", nullptr, "insert-id-7");
    client.logEvent("Queued", nullptr, "insert-id-7");
    // With no id handed over, the client makes a fresh one, so an event of the same name is stored
    // again.
    client.logEvent("Queued", nullptr);
    const auto stored = outbox_->All();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].insertId, "insert-id-7");
    EXPECT_NE(stored[1].insertId, "insert-id-7");
    EXPECT_EQ(outbox_->Count("amplitude"), 2u);
    // A repeated insert id is an ordinary case and must not be reported as an error.
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

// Many properties at once (an attribution answer's keys) set on top of those in force: every
// key once, in first-set order, with its last value.
TEST_F(OutboxAmplitudeTest, ManyUserPropertiesKeepTheirOrderAndLastValues) {
    OutboxAmplitude client(*outbox_, clock_, Facts(), {});
    client.init("key");
    client.setUserProperties({{"cohort", std::int32_t{3}}});
    Properties many;
    // Cohort leads the expected order because it was set before the large batch; its second value
    // in the batch must not move it.
    std::vector<std::string> keys{"cohort"};
    for (int i = 0; i < 5000; ++i) {
        many.push_back({"k" + std::to_string(i), std::int32_t{i}});
        keys.push_back("k" + std::to_string(i));
    }
    // Two kinds of repeat in one call: cohort was in force before it, k7 appears earlier in the
    // same list. Both keep their place and take the later value.
    many.push_back({"cohort", std::int32_t{9}});
    many.push_back({"k7", std::string("again")});
    client.setUserProperties(many);
    client.logEvent("Install", nullptr, "insert-id-1");

    const auto stored = outbox_->All();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].insertId, "insert-id-1");
    // The ordered variant keeps keys as they stand in the text; the default JSON type sorts them
    // and would hide a wrong order.
    const auto body = nlohmann::ordered_json::parse(stored[0].body);
    EXPECT_EQ(body["insert_id"], "insert-id-1");
    std::vector<std::string> order;
    for (const auto& [key, value] : body["user_properties"].items()) {
        order.push_back(key);
    }
    EXPECT_EQ(order, keys);
    EXPECT_EQ(body["user_properties"]["cohort"], 9);
    EXPECT_EQ(body["user_properties"]["k7"], "again");
    EXPECT_EQ(body["user_properties"]["k4999"], 4999);
}

TEST_F(OutboxAmplitudeTest, RevenueIsAnEventWithPriceQuantityAndProduct) {
    OutboxAmplitude client(*outbox_, clock_, Facts(), {});
    client.logRevenue("coins_100", 2, 0.99);
    const auto events = Stored();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event_type"], "revenue_amount");
    // The purchase fields sit at the top level of the event, beside event_type, and not inside
    // event_properties.
    EXPECT_EQ(events[0]["productId"], "coins_100");
    EXPECT_EQ(events[0]["quantity"], 2);
    EXPECT_DOUBLE_EQ(events[0]["price"].get<double>(), 0.99);
}

TEST_F(OutboxAmplitudeTest, TrackingOptionsRemoveTheFieldsTheyNameFromLaterEvents) {
    OutboxAmplitude client(*outbox_, clock_, Facts(), {});
    client.setTrackingOptions({{"disableOSName", true},
                               {"disablePlatform", true},
                               {"disableCarrier", true},
                               {"disableCity", false}});
    client.logEvent("Hidden", nullptr);
    // Names one option only. The OS name stays hidden in the second event, so a call changes the
    // options it lists and leaves earlier ones in force.
    client.setTrackingOptions({{"disablePlatform", false}});
    client.logEvent("Shown", nullptr);
    const auto events = Stored();
    EXPECT_FALSE(events[0].contains("os_name"));
    EXPECT_FALSE(events[0].contains("platform"));
    EXPECT_TRUE(events[0].contains("app_version"));
    EXPECT_FALSE(events[1].contains("os_name"));
    EXPECT_EQ(events[1]["platform"], "Desktop");
}

TEST_F(OutboxAmplitudeTest, AnEventIsInTheFileWhenLogEventReturns) {
    OutboxAmplitude client(*outbox_, clock_, Facts(), {});
    // No shutdown or upload follows: the write itself has to be complete when the call returns.
    client.logEvent("Durable", nullptr);
    // A second, independent connection sees it at once.
    EXPECT_EQ(Outbox::Open(dir_.Path())->All().at(0).eventType, "Durable");
}

TEST_F(OutboxAmplitudeTest, NothingIsUploadedWithoutBothAUrlAndAKey) {
    testing::LoopbackServer server;
    OutboxAmplitude noUrl(*outbox_, clock_, Facts(), {"", "key", true, {}});
    noUrl.init("key");
    OutboxAmplitude noKey(*outbox_, clock_, Facts(), {server.Url(), "", true, {}});
    noKey.init("");
    // Captures from before the client is made, so the complaint is caught whether it comes from
    // the constructor or from init.
    engine::LogCapture log;
    OutboxAmplitude plainHttp(*outbox_, clock_, Facts(),
                              {"http://192.0.2.1/batch", "key", true, {}});
    plainHttp.init("key");
    EXPECT_FALSE(noUrl.IsUploading());
    EXPECT_FALSE(noKey.IsUploading());
    EXPECT_FALSE(plainHttp.IsUploading());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not loopback"));
    // A client that does not upload still records: the event stays in the outbox even after
    // uploadEvents.
    noKey.logEvent("Stays", nullptr);
    noKey.uploadEvents();
    EXPECT_EQ(outbox_->Count("amplitude"), 1u);
}

TEST_F(OutboxAmplitudeTest, UploadsOnceThirtyEventsWaitWithTheOverridingKey) {
    // Declared before the client and so destroyed after it; whatever the client still sends on its
    // way out finds a server.
    testing::LoopbackServer server;
    AmplitudeUploadConfig upload{server.Url(), "override-key", true, {}};
    // With an hour between timed uploads, the number of waiting events is what can set off the
    // request inside the ten seconds the test waits.
    upload.options.interval = std::chrono::hours(1);
    OutboxAmplitude client(*outbox_, clock_, Facts(), upload);
    client.init("settings-key");
    ASSERT_TRUE(client.IsUploading());
    for (int i = 0; i < 29; ++i) {
        client.logEvent("e" + std::to_string(i), nullptr);
    }
    // The thirtieth event. Had an earlier one started the upload, the first request would hold
    // fewer than 30 events and the size check would fail.
    client.logEvent("e29", nullptr);
    ASSERT_TRUE(server.WaitForRequests(1));
    const auto body = nlohmann::json::parse(server.Requests()[0].body);
    EXPECT_EQ(body["api_key"], "override-key");
    EXPECT_EQ(body["events"].size(), 30u);
    EXPECT_EQ(body["events"][0]["event_type"], "e0");
    EXPECT_EQ(body["events"][29]["event_type"], "e29");
}

TEST_F(OutboxAmplitudeTest, UploadEventsSendsAtOnceAndShutdownSendsWhatIsLeft) {
    testing::LoopbackServer server;
    AmplitudeUploadConfig upload{server.Url(), "", true, {}};
    upload.options.interval = std::chrono::hours(1);
    OutboxAmplitude client(*outbox_, clock_, Facts(), upload);
    client.init("key");
    client.logEvent("First", nullptr);
    client.uploadEvents();
    // Waits for the first request before logging again; otherwise AtQuit could travel in the same
    // batch and the test would see one request instead of two.
    ASSERT_TRUE(server.WaitForRequests(1));
    client.logEvent("AtQuit", nullptr);
    client.Shutdown();
    // Read without waiting: Shutdown must not return before the last request has been made.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(requests[1].body)["events"][0]["event_type"], "AtQuit");
    // Events leave the outbox once the server has answered 200.
    EXPECT_EQ(outbox_->Count("amplitude"), 0u);
}

// The main thread never waits for the network: with the upload thread stuck in an exchange
// that is never answered, calls return at once, and the quit ends at the shutdown bound.
TEST_F(OutboxAmplitudeTest, AServerThatNeverAnswersStallsNeitherCallsNorTheQuit) {
    testing::SilentServer server;
    AmplitudeUploadConfig upload{server.Url(), "key", true, {}};
    // Far longer than the test, so the exchange cannot end by its own time-out, and a quick quit
    // must come from the shutdown bound of 300 ms.
    upload.options.requestTimeout = std::chrono::hours(1);
    upload.options.shutdownBound = std::chrono::milliseconds(300);
    auto client = std::make_unique<OutboxAmplitude>(*outbox_, clock_, Facts(), upload);
    client->init("key");
    client->logEvent("Stuck", nullptr);
    client->uploadEvents();
    // The timing means something only when the upload thread is already inside the exchange.
    ASSERT_TRUE(server.WaitForConnection());

    auto longestCall = SteadyClock::duration::zero();
    for (int i = 0; i < 100; ++i) {
        const auto start = SteadyClock::now();
        client->logEvent("Frame", nullptr);
        client->uploadEvents();
        // Keeps the longest single call and not the sum, so one stall among the hundred shows.
        longestCall = std::max(longestCall, SteadyClock::now() - start);
    }
    const auto quitStart = SteadyClock::now();
    // Destroying the client is the quit here; there is no separate Shutdown call.
    client.reset();
    const auto quit = SteadyClock::now() - quitStart;

    // Generous margins: a stall would last the hour-long request time-out.
    EXPECT_LT(longestCall, std::chrono::milliseconds(500));
    EXPECT_LT(quit, std::chrono::seconds(2));
    // The stuck event and the 100 frames: nothing was acknowledged, so nothing may be deleted.
    EXPECT_EQ(outbox_->Count("amplitude"), 101u);
}

TEST_F(OutboxAmplitudeTest, TheKeyIsNeverLogged) {
    testing::LoopbackServer server;
    // The failing answer repeats the key, so logging a server's error text unchanged would fail
    // the test too.
    server.SetFallback({503, "unavailable for key hidden-key-42"});
    engine::LogCapture log;
    {
        AmplitudeUploadConfig upload{server.Url(), "hidden-key-42", true, {}};
        // Keeps the end of the block short, as the server goes on refusing the event.
        upload.options.shutdownBound = std::chrono::milliseconds(100);
        OutboxAmplitude client(*outbox_, clock_, Facts(), upload);
        client.setLogging(true);
        client.init("hidden-key-42");
        client.logEvent("e", nullptr);
        client.uploadEvents();
        ASSERT_TRUE(server.WaitForRequests(1));
    }
    // Without any captured line the loop below would pass while checking nothing. The client is
    // already gone, so lines from its shutdown are included.
    EXPECT_FALSE(log.Entries().empty());
    for (const auto& entry : log.Entries()) {
        EXPECT_THAT(entry.line, Not(HasSubstr("hidden-key-42")));
    }
}

}  // namespace
}  // namespace sdk
