/*
 * Builds the real services on a temporary data directory and checks how they start, share that
 * directory and store settings. MakeRealServices either returns services, reached through View, or
 * throws with a message that names what to change. Services on the same directory share one
 * outbox, but the first to start holds the right to upload. Uploads go to a loopback server, and
 * callbacks wait in the main thread queue until a test drains it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "bimbop/engine/log/log.h"
#include "bimbop/engine/platform/device.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/real_services.h"
#include "engine/core/main_thread.h"
#include "sdk/loopback_server.h"
#include "support/temp_dir.h"

namespace sdk {
namespace {

using ::testing::HasSubstr;

class RealServicesTest : public ::testing::Test {
  protected:
    // Set before a test makes its services, so that the uploaded body can be checked for a known
    // device id.
    RealServicesTest() { engine::Device().deviceUniqueIdentifier = "real-services-device"; }

    // Fixture members outlive the services made in the test bodies, which use this directory and
    // clock.
    engine::testing::TempDir dir_;
    engine::ManualClock clock_;
};

TEST_F(RealServicesTest, OnlyTheFirstProcessOnADataDirectoryUploads) {
    testing::LoopbackServer server;
    ServicesConfig config;
    config.amplitudeUrl = server.Url();
    config.amplitudeApiKey = "key";
    auto first = MakeRealServices(dir_.Path(), config, clock_);
    // Capturing starts after the first services exist, so the warning checked below can come only
    // from the second.
    engine::LogCapture log;
    auto second = MakeRealServices(dir_.Path(), config, clock_);
    first->View().amplitude.getInstance().init("");
    second->View().amplitude.getInstance().init("");
    EXPECT_TRUE(first->MayUpload());
    EXPECT_TRUE(first->Amplitude().IsUploading());
    EXPECT_FALSE(second->MayUpload());
    EXPECT_FALSE(second->Amplitude().IsUploading());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "this one only records"));

    // The second services may not upload, so this event reaches the server only through the shared
    // outbox. It must be logged before the first shuts down, as that upload is the one expected to
    // carry it.
    second->View().amplitude.getInstance().logEvent("FromTheSecond", nullptr);
    first->Shutdown();
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_THAT(server.Requests()[0].body, HasSubstr("\"device_id\":\"real-services-device\""));
    EXPECT_THAT(server.Requests()[0].body, HasSubstr("FromTheSecond"));
}

TEST_F(RealServicesTest, AnUnreadableAttributionSourceIsRefusedByName) {
    ServicesConfig config;
    config.attribution = "paid:later";
    try {
        MakeRealServices(dir_.Path(), config, clock_);
        // FAIL records the failure and returns; it is reached only if the bad value was accepted.
        FAIL() << "accepted 'paid:later'";
    } catch (const std::runtime_error& error) {
        // The message must give both the setting and the refused value, so that a user knows what
        // to correct.
        EXPECT_THAT(error.what(), HasSubstr("BIMBOP_ATTRIBUTION: attribution source 'paid:later'"));
    }
}

TEST_F(RealServicesTest, ALinkAtTheUploadLockIsRefusedSayingWhatToRemove) {
    engine::testing::TempDir elsewhere;
    const std::filesystem::path lock = dir_.Path() / RealServices::kUploadLockName;
    // The target is not created, so the link dangles. Opening the lock through it could create a
    // file outside the data directory.
    std::filesystem::create_symlink(elsewhere.Path() / "target", lock);
    try {
        MakeRealServices(dir_.Path(), {}, clock_);
        FAIL() << "started with a link at " << lock;
    } catch (const engine::LockFileOccupied& error) {
        EXPECT_THAT(error.what(), HasSubstr("remove " + lock.string()));
    }
    // The refusal leaves the link for the user to remove. is_symlink looks at the link itself,
    // whereas exists would follow it and report false for the missing target.
    EXPECT_TRUE(std::filesystem::is_symlink(lock));
}

TEST_F(RealServicesTest, TheSocialSdkKeepsItsSettingsForTheInspectorAndSendsNothing) {
    auto services = MakeRealServices(dir_.Path(), {}, clock_);
    FacebookSdk& facebook = services->View().facebook;
    engine::LogCapture log;
    facebook.setAdvertiserIDCollectionEnabled(false);
    facebook.setAutoLogAppEventsEnabled(true);
    bool completed = false;
    FacebookInitOptions options;
    options.appId = "fb-app";
    options.clientToken = "token-value";
    options.onInitComplete = [&] { completed = true; };
    facebook.Init(options);
    // Init queues the callback instead of running it, so it has not run until the queue is
    // drained. The callback writes to a local variable, so draining must happen within this test.
    EXPECT_FALSE(completed);
    engine::MainThreadQueue::Instance().Drain();
    EXPECT_TRUE(completed);

    const auto stored =
        nlohmann::json::parse(*services->GetOutbox().GetValue(LocalFacebookSdk::kStateKey));
    EXPECT_EQ(stored["autoLogAppEventsEnabled"], true);
    EXPECT_EQ(stored["advertiserIDCollectionEnabled"], false);
    EXPECT_EQ(stored["init"]["appId"], "fb-app");
    // The stored state tells that a token was given, not what it was; the loop below checks that
    // no log line of any level shows it either.
    EXPECT_EQ(stored["init"]["clientToken"], "set");
    // The test does not set the locale, so this is the default of the options.
    EXPECT_EQ(stored["init"]["javascriptSdkLocale"], "en_US");
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Info, "Facebook: AdvertiserIDCollectionEnabled = False"));
    for (const auto& entry : log.Entries()) {
        EXPECT_THAT(entry.line, ::testing::Not(HasSubstr("token-value")));
    }
}

}  // namespace
}  // namespace sdk
