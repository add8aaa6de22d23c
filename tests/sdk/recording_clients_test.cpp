#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/recording_services.h"
#include "heard_listener.h"

namespace sdk {
namespace {

using ::testing::ElementsAre;

using HeardListener = testing::HeardListener;

TEST(RecordingAmplitudeTest, KeepsEveryCallWithCopiesOfItsArgumentsInOrder) {
    RecordingAmplitude amplitude;
    // getInstance returns the recorder itself and is recorded too. It takes index 0, so the three
    // calls made through client are at 1 to 3.
    AmplitudeClient& client = amplitude.getInstance();
    Properties properties{{"level", std::int32_t{3}}, {"name", std::string("a")}};
    client.setUserProperties(properties);
    // Emptying the caller's map shows that the record holds a copy; a stored reference would now
    // compare as empty.
    properties.clear();
    client.logEvent("Started", nullptr);
    client.logRevenue("coins", 2, 0.5);

    const auto& calls = amplitude.Log().Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(&client, static_cast<AmplitudeClient*>(&amplitude));
    EXPECT_EQ(calls[1].arguments[0],
              RecordedArgument(Properties{{"level", std::int32_t{3}}, {"name", std::string("a")}}));
    // The null properties are recorded as an empty argument, so the position is kept and the call
    // still has two arguments.
    EXPECT_EQ(calls[2].arguments, (std::vector<RecordedArgument>{std::string("Started"), {}}));
    EXPECT_EQ(calls[3].arguments,
              (std::vector<RecordedArgument>{std::string("coins"), std::int64_t{2}, 0.5}));
    EXPECT_LT(calls[0].sequence, calls[3].sequence);
}

TEST(RecordingAmplitudeTest, DiscardingCountsCallsWithoutKeepingThem) {
    RecordingAmplitude amplitude;
    amplitude.Log().SetDiscarding(true);
    // Called on the recorder directly, without getInstance, which would add to the count of 2
    // checked below.
    amplitude.uploadEvents();
    amplitude.uploadEvents();
    EXPECT_TRUE(amplitude.Log().Calls().empty());
    EXPECT_EQ(amplitude.Log().Received(), 2u);
}

TEST(RecordingAppsFlyerTest, DeliversResultsToTheListenerOnTheRegisteredObjectWhileItLives) {
    engine::ManualClock clock;
    engine::World world(clock);
    engine::SceneObject* object = world.CreateObject("Callbacks");
    auto* listener = object->AddComponent<HeardListener>();
    RecordingAppsFlyer appsFlyer;
    // Without a registered object the delivery reports false and drops the result; it is not held
    // for a later listener, as the list of what was heard shows.
    EXPECT_FALSE(appsFlyer.DeliverConversionDataSuccess("{}")) << "nothing registered yet";

    appsFlyer.initSDK("key", "app", object->GetHandle());
    EXPECT_TRUE(appsFlyer.DeliverConversionDataSuccess(R"({"media_source":"x"})"));
    EXPECT_TRUE(appsFlyer.DeliverConversionDataFail("offline"));
    EXPECT_TRUE(appsFlyer.DeliverAppOpenAttribution("link"));
    EXPECT_TRUE(appsFlyer.DeliverAppOpenAttributionFailure("none"));
    EXPECT_THAT(listener->heard, ElementsAre(R"(ok {"media_source":"x"})", "fail offline",
                                             "open link", "open-fail none"));
    // The first entry is initSDK although a delivery was tried before it, so deliveries are not
    // recorded as calls. The object is recorded by its name, which stays readable after the object
    // is gone.
    EXPECT_EQ(appsFlyer.Log().Calls()[0].arguments,
              (std::vector<RecordedArgument>{std::string("key"), std::string("app"),
                                             std::string("Callbacks")}));

    // Delivery must stop as soon as Destroy is called, not just after the frame that follows. The
    // listener pointer must not be used once the object is destroyed, so what it heard is checked
    // above.
    world.Destroy(object);
    EXPECT_FALSE(appsFlyer.DeliverConversionDataSuccess("{}")) << "being destroyed";
    world.Frame();
    EXPECT_FALSE(appsFlyer.DeliverConversionDataSuccess("{}")) << "destroyed";
}

// What one callback received. The defaulted comparison covers all three fields and is what
// ElementsAre uses.
struct Answer {
    std::string id;
    bool enabled;
    std::string error;
    bool operator==(const Answer&) const = default;
};

TEST(AdvertisingIdRequestTest, AnswersAsTheModeSays) {
    std::vector<Answer> answers;
    auto record = [&answers](const std::string& id, bool enabled, const std::string& error) {
        answers.push_back({id, enabled, error});
    };

    DesktopAdvertisingIdRequest desktop;
    // False means that no answer will come: the callback is not run, so nothing from this request
    // is in answers at the end.
    EXPECT_FALSE(desktop.RequestAdvertisingIdentifier(record));

    RecordingAdvertisingIdRequest request;
    EXPECT_FALSE(request.RequestAdvertisingIdentifier(record)) << "like the desktop by default";
    request.AnswerAtOnce("id-1", true, "");
    EXPECT_TRUE(request.RequestAdvertisingIdentifier(record));
    // In this mode the request is accepted but its callback is held until Answer is called, which
    // lets a test choose the moment.
    request.AnswerLater();
    EXPECT_TRUE(request.RequestAdvertisingIdentifier(record));
    EXPECT_TRUE(request.IsWaiting());
    EXPECT_TRUE(request.Answer("id-2", false, "denied"));
    // The callback was used up by id-2, so this answer reports false and id-3 does not appear in
    // the list below.
    EXPECT_FALSE(request.Answer("id-3", true, "")) << "a request answers once";

    EXPECT_THAT(answers, ElementsAre(Answer{"id-1", true, ""}, Answer{"id-2", false, "denied"}));
    // The three requests made on the recorder count, including the refused one; the calls to
    // Answer do not.
    EXPECT_EQ(request.Log().Calls().size(), 3u);
}

}  // namespace
}  // namespace sdk
