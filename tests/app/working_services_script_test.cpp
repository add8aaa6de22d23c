#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "bimbop/sdk/outbox.h"
#include "play_fixture.h"

namespace app::testing {
namespace {

/// The main scene with the working clients and no URL configured: nothing touches the network
/// and every event stays in the data directory's outbox.
struct WorkingSetup : PlaySetup {
    explicit WorkingSetup(sdk::AdvertMode adverts = sdk::AdvertMode::On) {
        settings.services = ServicesMode::Real;
        settings.servicesConfig = sdk::ServicesConfig{};
        settings.servicesConfig.attribution = "organic:1";
        settings.adverts.mode = adverts;
    }
};

std::vector<std::string> CalledEvents(const Played& played, std::string_view kind,
                                      std::string_view call) {
    std::vector<std::string> events;
    for (const auto& line : played.OfKind(kind)) {
        if (line.at("call") == call) {
            events.push_back(line.at("args").at("event"));
        }
    }
    return events;
}

std::vector<std::string> WaitingEvents(const PlaySetup& setup, std::string_view service) {
    std::vector<std::string> events;
    for (const sdk::OutboxEvent& event : sdk::Outbox::Open(setup.dataDir.Path())->All()) {
        if (event.service == service) {
            events.push_back(event.eventType);
        }
    }
    return events;
}

TEST(WorkingServicesScript, TranscriptShowsEveryCallAndTheOutboxKeepsEveryEvent) {
    const WorkingSetup setup;
    const Played played =
        Play("frames 10\nclick Start\nwait 3\nquit\nrestart\nwait 3\nquit", setup.settings);
    ASSERT_EQ(played.exitCode, 0) << played.text;

    // The working attribution client answered by itself at each launch, through the listener,
    // and the transcript heard each answer; the second launch is no longer the first.
    std::vector<bool> firstLaunch;
    for (const auto& line : played.OfKind("appsflyer")) {
        if (line.at("call") == "onConversionDataSuccess") {
            const auto answer =
                nlohmann::json::parse(line.at("args").at("conversionData").get<std::string>());
            EXPECT_EQ(answer.at("af_status"), "Organic");
            firstLaunch.push_back(answer.at("is_first_launch"));
        }
    }
    EXPECT_EQ(firstLaunch, (std::vector<bool>{true, false}));

    const std::vector<std::string> logged = CalledEvents(played, "amplitude", "logEvent");
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(std::find(logged.begin(), logged.end(), "Game_Level_Started"), logged.end());
    EXPECT_EQ(WaitingEvents(setup, "amplitude"), logged);
    const std::vector<std::string> sent = CalledEvents(played, "appsflyer", "sendEvent");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(WaitingEvents(setup, "appsflyer"), sent);
}

struct AdvertCase {
    sdk::AdvertMode mode;
    /// After the hint is pressed.
    const char* then;
    /// The result the game hears, or none when no advert is shown.
    std::optional<std::string> result;
};

// The hint plays the in-game advert: closed after its countdown, closed early and confirmed,
// set to fail, or never ready.
TEST(WorkingServicesScript, TheHintPlaysTheInGameAdvertOfTheAdsMode) {
    const AdvertCase cases[] = {
        {sdk::AdvertMode::On, "wait 6\nclick Close\nframes 2", "Finished"},
        {sdk::AdvertMode::On, "wait 1\nclick Close\nclick CloseVideo\nframes 2", "Skipped"},
        {sdk::AdvertMode::Fail, "frames 2", "Failed"},
        {sdk::AdvertMode::Off, "frames 2", std::nullopt},
    };
    for (const AdvertCase& advert : cases) {
        const WorkingSetup setup(advert.mode);
        const Played played =
            Play(std::string("frames 10\nclick Start\nwait 2\nclick Hint\n") + advert.then,
                 setup.settings);
        ASSERT_EQ(played.exitCode, 0) << advert.then << "\n" << played.text;
        std::vector<std::string> shows;
        std::vector<std::string> results;
        for (const auto& line : played.OfKind("ads")) {
            if (line.at("call") == "show") {
                shows.push_back(line.at("args").at("placement"));
            } else if (line.at("call") == "resultCallback") {
                results.push_back(line.at("args").at("result"));
            }
        }
        if (advert.result) {
            EXPECT_EQ(shows, std::vector<std::string>{"rewardedVideo"}) << advert.then;
            EXPECT_EQ(results, std::vector<std::string>{*advert.result}) << advert.then;
        } else {
            EXPECT_TRUE(shows.empty()) << played.text;
            EXPECT_TRUE(results.empty()) << played.text;
        }
    }
}

// A launch that ends with the advert on the screen fails its show within that launch; nothing
// of it reaches the next one.
TEST(WorkingServicesScript, AnAdvertOnTheScreenAtRestartFailsItsShowBeforeTheNextLaunch) {
    const WorkingSetup setup;
    const Played played =
        Play("frames 10\nclick Start\nwait 2\nclick Hint\nframes 3\nrestart\nframes 2\ndump",
             setup.settings);
    ASSERT_EQ(played.exitCode, 0) << played.text;
    std::vector<std::string> calls;
    for (const auto& line : played.OfKind("ads")) {
        if (line.at("call") != "isReady") {
            calls.push_back(line.at("call").get<std::string>() +
                            (line.at("call") == "resultCallback"
                                 ? " " + line.at("args").at("result").get<std::string>()
                                 : ""));
        }
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"initialize", "show", "resultCallback Failed",
                                               "initialize"}));
}

TEST(WorkingServicesScript, CommandsThatDriveTheRecordingClientsAreErrors) {
    for (const char* line : {"conversion {}", "conversion-fail gone", "ad unready",
                             "ad-result skipped", "idfa abc true -"}) {
        const WorkingSetup setup;
        const Played played = Play(std::string("frames 1\n") + line + "\ndump", setup.settings);
        EXPECT_EQ(played.exitCode, 1) << line;
        const auto errors = played.OfKind("error");
        ASSERT_EQ(errors.size(), 1u) << line << "\n" << played.text;
        const std::string text = errors[0].at("text");
        EXPECT_EQ(text.rfind("play:2: ", 0), 0u) << text;
        EXPECT_NE(text.find("needs --services recording"), std::string::npos) << text;
        EXPECT_TRUE(played.OfKind("state").empty()) << line;
    }
}

}  // namespace
}  // namespace app::testing
