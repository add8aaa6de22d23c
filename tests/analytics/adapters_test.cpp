#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "analytics/amplitude_adapter.h"
#include "analytics/appsflyer_adapter.h"
#include "analytics/facebook_adapter.h"
#include "bimbop/sdk/recording_services.h"
#include "vantrel/analytics/analytics_module_settings.h"

namespace vantrel::analytics {
namespace {

using ::testing::ElementsAre;

// What untouched settings must give: carrier tracking is the only kind turned off.
const sdk::FlagProperties kDefaultOptions = {
    {"disableCity", false}, {"disableIPAddress", false}, {"disableIDFV", false},
    {"disableIDFA", false}, {"disableCountry", false},   {"disableCarrier", true},
    {"disableADID", false},
};

// Pairs an option's key with a pointer to the setting that must drive it, so that one loop can
// cover all the pairs.
struct SwitchCase {
    std::string key;
    bool AnalyticsModuleSettings::*setting;
};

TEST(AmplitudeAdapterTest, EachPrivacySwitchSetsItsOwnTrackingOption) {
    const AnalyticsModuleSettings defaults;
    EXPECT_EQ(AmplitudeAdapter::TrackingOptions(defaults), kDefaultOptions);
    const std::vector<SwitchCase> switches = {
        {"disableCity", &AnalyticsModuleSettings::trackCity},
        {"disableIPAddress", &AnalyticsModuleSettings::trackIPAddress},
        {"disableIDFV", &AnalyticsModuleSettings::trackIDFV},
        {"disableIDFA", &AnalyticsModuleSettings::trackIDFA},
        {"disableCountry", &AnalyticsModuleSettings::trackCountry},
        {"disableCarrier", &AnalyticsModuleSettings::trackCarrier},
        {"disableADID", &AnalyticsModuleSettings::trackAdvertisingId},
    };
    for (const SwitchCase& s : switches) {
        // Fresh settings in each pass, so that exactly one of them differs from its default.
        AnalyticsModuleSettings settings;
        // Flipping works from either default: trackCity takes disableCity from false to true,
        // while trackCarrier takes disableCarrier from true to false.
        settings.*s.setting = !(settings.*s.setting);
        sdk::FlagProperties expected = kDefaultOptions;
        for (sdk::FlagProperty& option : expected) {
            if (option.key == s.key) {
                option.value = !option.value;
            }
        }
        // Comparing the whole list also catches a setting that changes another setting's option.
        EXPECT_EQ(AmplitudeAdapter::TrackingOptions(settings), expected) << s.key;
    }
}

TEST(AmplitudeAdapterTest, InitializesTheDefaultClientAndSetsOnlyANonEmptyUserId) {
    for (const std::string_view userId : {"", "player-7"}) {
        sdk::RecordingAmplitude amplitude;
        AmplitudeAdapter adapter(amplitude);
        AnalyticsModuleSettings settings;
        settings.amplitudeApiKey = "key-1";
        settings.enableAmplitudeLogs = true;
        adapter.Initialize(settings, userId);

        // Logging has to be switched before init, and the tracking options come last whether or
        // not a user id is set.
        std::vector<std::string> expected = {"getInstance", "setLogging", "init"};
        if (!userId.empty()) {
            expected.push_back("setUserId");
        }
        expected.push_back("setTrackingOptions");
        EXPECT_EQ(amplitude.Log().Operations(), expected) << "user id '" << userId << "'";
        // Positions 1 and 2 hold for both user ids because setUserId comes after init. The
        // tracking options move from position 3 to 4 when an id is set, hence back() below.
        EXPECT_EQ(amplitude.Log().Calls()[1].arguments[0], sdk::RecordedArgument(true));
        EXPECT_EQ(amplitude.Log().Calls()[2].arguments[0],
                  sdk::RecordedArgument(std::string("key-1")));
        EXPECT_EQ(amplitude.Log().Calls().back().arguments[0],
                  sdk::RecordedArgument(kDefaultOptions));
    }
}

TEST(AmplitudeAdapterTest, EveryEventReplacesTheUserPropertiesBeforeItIsLogged) {
    sdk::RecordingAmplitude amplitude;
    AmplitudeAdapter adapter(amplitude);
    adapter.Initialize(AnalyticsModuleSettings(), "");
    // Forgets the calls made by Initialize, so that the positions below count from the first
    // event.
    amplitude.Log().Clear();
    EventData user;
    user.Add("session", std::int32_t{2});
    adapter.TrackEvent("Without_Data", nullptr, user);
    adapter.TrackRevenue("hint", 3, 0.99f);

    // TrackEvent accounts for the first three operations; TrackRevenue adds logRevenue alone.
    EXPECT_THAT(amplitude.Log().Operations(),
                ElementsAre("clearUserProperties", "setUserProperties", "logEvent", "logRevenue"));
    EXPECT_EQ(amplitude.Log().Calls()[1].arguments[0],
              sdk::RecordedArgument(sdk::Properties{{"session", std::int32_t{2}}}));
    EXPECT_EQ(amplitude.Log().Calls()[2].arguments[1], sdk::RecordedArgument())
        << "no map stays no map";
    // The price passes through a float, so the expected value is widened from 0.99f; the double
    // 0.99 is a slightly different number and would not match.
    EXPECT_EQ(amplitude.Log().Calls()[3].arguments,
              (std::vector<sdk::RecordedArgument>{std::string("hint"), std::int64_t{3},
                                                  static_cast<double>(0.99f)}));
}

TEST(AppsFlyerAdapterTest, ValuesBecomeTextInOneReusedMap) {
    sdk::RecordingAppsFlyer client;
    AppsFlyerAdapter adapter(client);
    EventData data;
    data.Add("count", std::int32_t{12});
    // This is 1099511627776, too large for 32 bits, so a conversion that narrowed it would show.
    data.Add("big", std::int64_t{1} << 40);
    data.Add("won", true);
    data.Add("none", nullptr);
    data.Add("name", "x");

    const sdk::TextProperties& first = adapter.ConvertEventData_AppsFlyer(&data);
    // A true value becomes "True" with a capital letter, and null becomes empty text while its key
    // stays in the map.
    EXPECT_EQ(first, (sdk::TextProperties{{"count", "12"},
                                          {"big", "1099511627776"},
                                          {"won", "True"},
                                          {"none", ""},
                                          {"name", "x"}}));
    const sdk::TextProperties& second = adapter.ConvertEventData_AppsFlyer(nullptr);
    // The same address shows that both calls return one map, so a result has to be used or copied
    // before the next conversion.
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(first.empty()) << "the second conversion emptied the first result";

    adapter.TrackEvent("Level_Won", &data);
    EXPECT_EQ(client.Log().Calls().back().arguments[0],
              sdk::RecordedArgument(std::string("Level_Won")));
}

TEST(FacebookAdapterTest, InitializesWithFixedOptionsUnlessDisabled) {
    sdk::RecordingFacebook facebook;
    FacebookAdapter adapter(facebook);
    AnalyticsModuleSettings settings;
    settings.facebookAppId = "fb-1";
    // The choice is made before Initialize and has to reach the SDK ahead of the start-up calls.
    adapter.SetCollectAdvertiserID(false);
    adapter.Initialize(settings);
    EXPECT_THAT(facebook.Log().Operations(), ElementsAre("setAdvertiserIDCollectionEnabled",
                                                         "setAutoLogAppEventsEnabled", "Init"));
    // The full argument list is compared by position, so a swapped or changed option fails the
    // test; each {} is an argument recorded without a value.
    EXPECT_EQ(facebook.Log().Calls()[2].arguments,
              (std::vector<sdk::RecordedArgument>{std::string("fb-1"),
                                                  {},
                                                  true,
                                                  true,
                                                  true,
                                                  false,
                                                  true,
                                                  {},
                                                  std::string("en_US"),
                                                  false,
                                                  false}));

    // A recorder of its own keeps the earlier calls out of this case. Disabling leaves out the
    // auto-log setting and Init, yet the advertiser choice is still passed on.
    sdk::RecordingFacebook disabledSdk;
    FacebookAdapter disabled(disabledSdk);
    settings.enableFacebook = false;
    disabled.SetCollectAdvertiserID(true);
    disabled.Initialize(settings);
    EXPECT_THAT(disabledSdk.Log().Operations(), ElementsAre("setAdvertiserIDCollectionEnabled"));
}

}  // namespace
}  // namespace vantrel::analytics
