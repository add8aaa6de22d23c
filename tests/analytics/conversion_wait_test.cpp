/*
 * Follows the events held back at launch until attribution arrives or the wait runs out, then
 * watches the queue empty. Each test starts a launch on a data directory, moves it on frame by
 * frame and reads what the recording clients received. The directory outlives a Launch, so saved
 * records and pending events carry over to whichever launch opens it next. The queue drains one
 * event per frame, so the frame counts matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "module_fixture.h"

namespace vantrel::analytics::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ConversionWaitTest : public InstallTest {};

std::size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::ranges::count(lines, line));
}

TEST_F(ConversionWaitTest, SixtySecondsWithoutAttributionReleaseTheEventsForThisAndLaterLaunches) {
    const std::string timedOut = Prefixed("ConversionData Timed out!");
    {
        Launch launch(dataDir.Path());
        launch.Initialize();
        const double start = launch.Clock().RealSeconds();
        // The loop ends once the next frame would reach 60 seconds, so the single frame run after
        // it is the one that crosses the limit. With a half-second step it would end at 59.5.
        while (launch.Clock().RealSeconds() + launch.FrameStep() - start < 60.0) {
            launch.RunFrames(1);
        }
        EXPECT_EQ(Count(launch.log.Lines(engine::LogLevel::Warning), timedOut), 0u);
        EXPECT_THAT(launch.AmplitudeEvents(), IsEmpty());

        launch.RunFrames(1);
        EXPECT_EQ(Count(launch.log.Lines(engine::LogLevel::Warning), timedOut), 1u);
        const auto record =
            nlohmann::json::parse(launch.Store().GetString("Analytics_Conversion_Data"));
        EXPECT_EQ(record["m_hasTimedout"], true);
        EXPECT_TRUE(launch.Module().Enabled()) << "the drain is switched on";

        launch.RunFrames(3);
        EXPECT_THAT(launch.AmplitudeEvents(),
                    ElementsAre("LAUNCH_FIRST_TIME", "LAUNCH_SESSION_STARTED"));
        EXPECT_EQ(Count(launch.log.Lines(engine::LogLevel::Warning), timedOut), 1u)
            << "the countdown ended";
    }
    // The timeout was saved in the shared directory, so this launch has no wait of its own, and
    // the first-launch event is not repeated.
    Launch next(dataDir.Path());
    next.Initialize();
    EXPECT_THAT(next.AmplitudeEvents(), ElementsAre("LAUNCH_SESSION_STARTED"))
        << "sent within Initialize, without waiting";
    EXPECT_EQ(next.services.appsFlyer.Log().CallsOf("startSDK").size(), 1u) << "no retries";
    EXPECT_EQ(next.Module().PendingEventCount(), 0u);
}

TEST_F(ConversionWaitTest, ArrivingAttributionDrainsOneEventPerFrameOldestFirst) {
    Launch launch(dataDir.Path());
    launch.Initialize();
    launch.Game().TrackEvent("E1", nullptr, ETrackingEndpoint::AMPLITUDE);
    launch.Game().TrackEvent("E2", nullptr, ETrackingEndpoint::AMPLITUDE);
    launch.Game().TrackEvent("E3", nullptr, ETrackingEndpoint::AMPLITUDE);
    ASSERT_EQ(launch.Module().PendingEventCount(), 5u);

    ASSERT_TRUE(
        launch.services.appsFlyer.DeliverConversionDataSuccess(R"({"media_source":"ads"})"));
    // The announcement joins the queue behind the waiting events.
    EXPECT_THAT(launch.AmplitudeEvents(), IsEmpty());
    // Two launch events and E1 to E3 made five; the announcement adds two entries, one for
    // Amplitude and one for AppsFlyer.
    ASSERT_EQ(launch.Module().PendingEventCount(), 7u);

    const std::vector<std::string> expected = {
        "LAUNCH_FIRST_TIME",          "LAUNCH_SESSION_STARTED", "E1", "E2", "E3",
        "INSTALL_PARAMETERS_RECEIVED"};
    // Late is tracked when attribution is already there, yet it has to queue, since sending it at
    // once would overtake E2 and E3. The six Amplitude events take frames one to six, the
    // AppsFlyer announcement takes the seventh and Late the eighth.
    for (std::size_t sent = 1; sent <= expected.size(); ++sent) {
        launch.RunFrames(1);
        ASSERT_EQ(launch.AmplitudeEvents(),
                  std::vector<std::string>(expected.begin(), expected.begin() + sent));
        if (sent == 3) {
            launch.Game().TrackEvent("Late", nullptr, ETrackingEndpoint::AMPLITUDE);
            EXPECT_EQ(launch.AmplitudeEvents().size(), 3u) << "queued behind the pending ones";
        }
    }
    EXPECT_TRUE(launch.services.appsFlyer.Log().CallsOf("sendEvent").empty());
    launch.RunFrames(1);
    EXPECT_EQ(launch.services.appsFlyer.Log().CallsOf("sendEvent").size(), 1u);
    EXPECT_TRUE(launch.Module().Enabled()) << "one event left";
    launch.RunFrames(1);
    EXPECT_EQ(launch.AmplitudeEvents().back(), "Late");
    EXPECT_FALSE(launch.Module().Enabled()) << "off in the frame that emptied the queue";
    EXPECT_EQ(launch.Store().GetString("Analytics_Events_To_Track"), R"({"m_data":[]})");

    // Every sent event carries the conversion entries present when it was sent.
    for (const sdk::RecordedCall& call :
         launch.services.amplitude.Log().CallsOf("setUserProperties")) {
        const auto& properties = std::get<sdk::Properties>(call.arguments[0]);
        // Conversion entries are added after the trackers' own properties, so the attribution
        // entry is the last one.
        EXPECT_EQ(properties.back(), (sdk::Property{"media_source", std::string("ads")}));
    }
}

TEST_F(ConversionWaitTest, AnOversizedAnswerCountsAsUnreadableAndIsNotLoggedWhole) {
    Launch launch(dataDir.Path());
    launch.Initialize();
    // 2 << 20 is 2097152 characters, about twice the one mebibyte that a conversion record
    // accepts.
    const std::string answer = R"({"media_source":")" + std::string(2 << 20, 'x') + R"("})";
    launch.Module().UpdateAppsFlyerConversionData(answer);
    launch.RunFrames(5);
    EXPECT_EQ(AnalyticsModule::GetUserData("media_source"), EventValue("invalid_json_format"));
    EXPECT_EQ(launch.Module().PendingEventCount(), 0u) << "the held-back events went out";
    for (const engine::LogEntry& entry : launch.log.Entries()) {
        EXPECT_LT(entry.line.size(), 4096u) << entry.line.substr(0, 80);
    }
}

TEST_F(ConversionWaitTest, EventsLeftByAnEarlierRunAreSentOnceTrackingIsAllowed) {
    // The prepared record lets this launch track at once although its lists are empty. The pending
    // event is written through a separate store, which is flushed and closed before the launch
    // opens the directory.
    StoreConversionRecord(dataDir.Path(), true, "[]", "[]");
    {
        auto store = engine::StoredSettings::Open(dataDir.Path());
        store->SetString("Analytics_Events_To_Track",
                         R"({"m_data":[{"eventName":"Left_Over","m_eventDataKeys":[],)"
                         R"("m_eventDataValues":[],"m_userDataKeys":[],"m_userDataValues":[],)"
                         R"("endPoint":0}]})");
        store->Flush();
    }
    Launch launch(dataDir.Path());
    launch.Initialize();
    // Even with tracking allowed, the launch events line up behind the stored one to keep the
    // order. Three events at one per frame leave a frame to spare out of four.
    EXPECT_THAT(launch.AmplitudeEvents(), IsEmpty()) << "behind the stored event";
    launch.RunFrames(4);
    EXPECT_THAT(launch.AmplitudeEvents(),
                ElementsAre("Left_Over", "LAUNCH_FIRST_TIME", "LAUNCH_SESSION_STARTED"));
    EXPECT_FALSE(launch.Module().Enabled());
}

}  // namespace
}  // namespace vantrel::analytics::testing
