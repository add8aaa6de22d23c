/*
 * Checks the AppsFlyer client in its two roles: it delivers attribution answers to a listener
 * object in the world, and it records in-app events in an outbox for upload. An answer travels
 * through the process-wide main thread queue and is heard when the loop runs frames, so a test
 * starts the client, runs the loop and then reads what the listener noted. Events are checked at a
 * loopback server. Repeated launches share one outbox, which carries the install identity from one
 * client to the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/outbox.h"
#include "bimbop/sdk/outbox_appsflyer.h"
#include "bimbop/sdk/upload_round.h"
#include "engine/core/main_thread.h"
#include "heard_listener.h"
#include "sdk/appsflyer_protocol.h"
#include "sdk/curl_transport.h"
#include "sdk/loopback_server.h"
#include "support/temp_dir.h"

namespace sdk {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using HeardListener = testing::HeardListener;

// The odd 250 ms make a lost millisecond part visible in the install identifier and in the time
// texts.
constexpr auto kStart = std::chrono::sys_days{std::chrono::year{2026} / 3 / 14} +
                        std::chrono::hours{9} + std::chrono::milliseconds{250};

// A world with a listener object, and one client launch after another on the same outbox.
class OutboxAppsFlyerTest : public ::testing::Test {
  protected:
    OutboxAppsFlyerTest() : clock_(engine::UtcTime(kStart)), world_(clock_), loop_(world_, clock_) {
        listenerObject_ = world_.CreateObject("AppsFlyerTrackerCallbacks");
        listener_ = listenerObject_->AddComponent<HeardListener>();
        outbox_ = Outbox::Open(dir_.Path());
    }
    // The queue belongs to the whole process. Emptying it here, while the world still exists,
    // keeps a leftover answer from running in the next test.
    ~OutboxAppsFlyerTest() override { engine::MainThreadQueue::Instance().Drain(); }

    // Plays one start of the app. The parsed source replaces any attribution already in `config`,
    // and a source that cannot be parsed makes value() throw. The client gets a handle to the
    // listener's object and no pointer, so it can notice when the object is gone. To play a
    // relaunch, a test resets the previous client first.
    std::unique_ptr<OutboxAppsFlyer> Launch(const std::string& source,
                                            AppsFlyerConfig config = {}) {
        config.attribution = ParseAttributionSource(source).value();
        auto client = std::make_unique<OutboxAppsFlyer>(*outbox_, clock_, config);
        client->initSDK("dev", "app", listenerObject_->GetHandle());
        return client;
    }

    engine::testing::TempDir dir_;
    // The world and the loop are built on this clock and on each other, so the order of these
    // members matters.
    engine::ManualClock clock_;
    engine::World world_;
    engine::HeadlessLoop loop_;
    engine::SceneObject* listenerObject_ = nullptr;
    HeardListener* listener_ = nullptr;
    std::unique_ptr<Outbox> outbox_;
};

TEST_F(OutboxAppsFlyerTest, TheInstallIdentifierIsMadeOncePerDataDirectory) {
    auto first = Launch("none");
    const std::string id = first->getAppsFlyerId();
    // The identifier is the time of the first launch in milliseconds, a dash and 19 digits.
    EXPECT_TRUE(std::regex_match(id, std::regex("1773478800250-[0-9]{19}"))) << id;
    EXPECT_TRUE(first->IsFirstLaunch());
    first.reset();
    // A newly made identifier would now start with a later time, so an equal one must have been
    // read back.
    clock_.Advance(100);
    auto second = Launch("none");
    EXPECT_EQ(second->getAppsFlyerId(), id);
    EXPECT_FALSE(second->IsFirstLaunch());
}

TEST_F(OutboxAppsFlyerTest, OrganicAnswersAfterTheDelayOnTheMainThreadAndAgainOnLaterLaunches) {
    auto first = Launch("organic:2");
    std::vector<std::string> observed;
    first->SetAnswerObserver([&](bool success, const std::string& text) {
        observed.push_back((success ? "ok " : "fail ") + text);
        EXPECT_TRUE(listener_->heard.empty());  // before the listener hears it
    });
    first->startSDK();
    first->startSDK();  // a retry while the answer is on its way asks nothing more
    // The delay is two seconds: nothing at 1.9 s, the answer by 2.1 s. The exact one-element match
    // also shows that the second startSDK added no second answer.
    loop_.RunFor(1.9);
    EXPECT_THAT(listener_->heard, IsEmpty());
    loop_.RunFor(0.2);
    const std::string answer =
        R"({"af_status":"Organic","af_message":"organic install","is_first_launch":true,)"
        R"("install_time":"2026-03-14 09:00:00.250"})";
    EXPECT_THAT(listener_->heard, ElementsAre("ok " + answer));
    EXPECT_EQ(observed, listener_->heard);
    first.reset();

    listener_->heard.clear();
    // More than an hour passes, yet the install time expected below stays that of the first
    // launch; just is_first_launch changes.
    loop_.PassInBackground(3600);
    auto second = Launch("organic:0");
    second->startSDK();
    EXPECT_THAT(listener_->heard, IsEmpty());  // never inside the call
    loop_.RunFrames(1);
    const std::string later =
        R"({"af_status":"Organic","af_message":"organic install","is_first_launch":false,)"
        R"("install_time":"2026-03-14 09:00:00.250"})";
    EXPECT_THAT(listener_->heard, ElementsAre("ok " + later));
}

TEST_F(OutboxAppsFlyerTest, TheOtherSourcesAnswerAsConfigured) {
    const auto file = dir_.Path() / "conversion.json";
    std::ofstream(file) << R"({"media_source":"campaign_a"})";
    const auto fifo = dir_.Path() / "conversion.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    testing::LoopbackServer server;
    server.SetFallback({200, R"({"media_source":"from_url"})"});
    testing::LoopbackServer oversized;
    // One byte over the bound, the smallest answer that must be refused.
    oversized.SetFallback({200, std::string(kMaxAnswerBytes + 1, ' ')});
    // Each source is paired with the line the listener should note; an empty text means that no
    // callback may come.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"none", ""},
        {"fail:no attribution today", "fail no attribution today"},
        {"file:" + file.string(), R"(ok {"media_source":"campaign_a"})"},
        {"file:" + (dir_.Path() / "missing.json").string(),
         "fail cannot read the conversion data file " + (dir_.Path() / "missing.json").string() +
             ": No such file or directory"},
        // A fifo nobody writes to would hold up the start for ever: only regular files are read.
        {"file:" + fifo.string(), "fail cannot read the conversion data file " + fifo.string() +
                                      ": it is not a regular file"},
        {"url:" + server.Url("/conversion"), R"(ok {"media_source":"from_url"})"},
        {"url:" + oversized.Url("/conversion"),
         "fail GET " + oversized.Url("/conversion") +
             " got no answer: the answer is longer than 1048576 bytes"},
    };
    for (const auto& [source, expected] : cases) {
        listener_->heard.clear();
        auto client = Launch(source);
        client->startSDK();
        if (source.starts_with("url:")) {
            // The URL is fetched on another thread, which posts the answer when it has it.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Waits in real time, because the loop's clock is moved by hand and gives the fetching
            // thread no time. Past the limit the test goes on and fails at the match below.
            while (engine::MainThreadQueue::Instance().Pending() == 0 &&
                   std::chrono::steady_clock::now() < limit) {
                std::this_thread::yield();
            }
        }
        loop_.RunFrames(2);
        if (expected.empty()) {
            EXPECT_THAT(listener_->heard, IsEmpty()) << source;
        } else {
            EXPECT_THAT(listener_->heard, ElementsAre(expected)) << source;
        }
    }
}

TEST_F(OutboxAppsFlyerTest, AHugeFileIsReadOnlyOneBytePastTheAnswerBound) {
    // Enough for the analytics module to see the text as too long, without reading it whole.
    const auto huge = dir_.Path() / "huge.json";
    std::ofstream(huge) << std::string(8 * kMaxAnswerBytes, 'x');
    auto client = Launch("file:" + huge.string());
    client->startSDK();
    loop_.RunFrames(2);
    ASSERT_EQ(listener_->heard.size(), 1u);
    // "ok " is 3 bytes and the bound 1048576, so 1048580 bytes are heard in all: the cut text
    // arrives as a success, and its length tells the receiver that it is too long.
    EXPECT_EQ(listener_->heard[0].size(), std::string("ok ").size() + kMaxAnswerBytes + 1);
    EXPECT_TRUE(listener_->heard[0].starts_with("ok xxx"));
}

TEST_F(OutboxAppsFlyerTest, AnswersForADestroyedListenerGoNowhere) {
    const engine::LogCapture log;
    auto client = Launch("organic:0");
    client->startSDK();
    // The answer is already on its way here, so whether the listener still exists has to be
    // checked at delivery and not at the start.
    world_.Destroy(listenerObject_);
    // A listener made after the registered one is gone is not the registered one.
    auto* successor =
        world_.CreateObject("AppsFlyerTrackerCallbacks")->AddComponent<HeardListener>();
    // The successor has the same object name and component, so finding the listener by name would
    // wrongly reach it.
    loop_.RunFrames(3);
    EXPECT_THAT(successor->heard, IsEmpty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "conversion data arrived but no listener is registered; dropped"));
}

TEST_F(OutboxAppsFlyerTest, InAppEventsAreUploadedAsServerToServerEvents) {
    testing::LoopbackServer server;
    AppsFlyerConfig config;
    config.baseUrl = server.Url("/api");
    // Takes the place of the key "dev" that Launch hands to initSDK, as the authentication header
    // shows.
    config.devKeyOverride = "env-dev-key";
    // Rules out a timed upload, so the event can be counted in the outbox before Shutdown sends
    // it.
    config.options.interval = std::chrono::hours(1);
    auto client = Launch("none", config);
    ASSERT_TRUE(client->IsUploading());
    clock_.Advance(1.5);
    client->sendEvent("Ads_Watched", {{"level", "4"}, {"hinted", "True"}});
    EXPECT_EQ(outbox_->Count("appsflyer"), 1u);
    client->Shutdown();
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The base path, then the app id given at initSDK.
    EXPECT_EQ(requests[0].path, "/api/inappevent/app");
    EXPECT_EQ(requests[0].Header("authentication"), "env-dev-key");
    const auto body = nlohmann::json::parse(requests[0].body);
    // eventValue is a string that itself holds JSON, not a nested object. The time is the start's
    // .250 plus 1.5 s, hence 01.750.
    EXPECT_EQ(body, nlohmann::json({{"appsflyer_id", client->getAppsFlyerId()},
                                    {"eventName", "Ads_Watched"},
                                    {"eventValue", R"({"level":"4","hinted":"True"})"},
                                    {"eventTime", "2026-03-14 09:00:01.750"},
                                    {"af_events_api", "true"}}));
    EXPECT_EQ(outbox_->Count("appsflyer"), 0u);
}

// These events carry no insert_id, so a resend (after a failure, or a kill between the 200 and
// the deletion) is only recognisable when it is the same bytes: nothing is made at send time.
TEST_F(OutboxAppsFlyerTest, AResentEventIsByteForByteTheRecordedOne) {
    auto client = Launch("none");
    client->sendEvent("Ads_Watched", {{"level", "4"}});
    // From here on an hour passes before each send, so anything stamped at send time would differ
    // from the recorded event.
    clock_.Advance(3600);
    testing::LoopbackServer server;
    // The first round meets the 503 and keeps the event; the second gets the fallback 200 and
    // deletes it.
    server.Queue({{503, "busy"}});
    AppsFlyerProtocol protocol(server.Url("/api"), "app", "dev-key");
    CurlTransport transport;
    for (int round = 0; round < 2; ++round) {
        engine::LogCapture quiet;
        // Runs the round directly on the test's thread, so both requests are complete when the
        // loop ends and no waiting is needed.
        RunUploadRound(*outbox_, protocol, transport, {});
        clock_.Advance(3600);
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].body, requests[0].body);
    EXPECT_EQ(requests[1].path, requests[0].path);
    EXPECT_EQ(requests[1].Header("authentication"), requests[0].Header("authentication"));
    // The time of the call to sendEvent, not of either upload.
    EXPECT_EQ(nlohmann::json::parse(requests[0].body).at("eventTime"), "2026-03-14 09:00:00.250");
    EXPECT_EQ(outbox_->Count("appsflyer"), 0u);
}

}  // namespace
}  // namespace sdk
