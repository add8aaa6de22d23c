/*
 * Tests how analytics settings are validated and loaded and how the module writes to the log. The
 * plain tests work on settings built in memory, while the SettingsAssetTest fixture points the
 * shared assets root at a temporary folder, writes JSON resources there and lets
 * AnalyticsModuleSettings::Load() or TrackerRegistry::LoadAsset() read them back. Load() answers a
 * broken asset with one logged error and a null result, whereas LoadAsset() hands the error text
 * to its caller. LogCapture objects collect the log lines, so one must exist before the code whose
 * output is checked runs.
 */
#include "vantrel/analytics/analytics_module_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "analytics/analytics_module_tracker.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/platform/resources.h"
#include "support/temp_dir.h"
#include "vantrel/analytics/analytics_debug.h"
#include "vantrel/analytics/no_user_data_tracker.h"
#include "vantrel/analytics/scriptable_tracker.h"
#include "vantrel/analytics/tracker_registry.h"

namespace vantrel::analytics {
namespace {

using Errors = std::vector<std::string>;

// A tracker type from outside the module, with a field of its own set by its asset.
class EndpointTracker : public NoUserDataScriptableTracker {
  public:
    // The default differs from the value 1 (APPSFLYER) that the test asset sets, so a field that
    // was not read from the asset would show. The asset has to give the integer; the enumerator's
    // name as a string is refused.
    ETrackingEndpoint m_endPoint = ETrackingEndpoint::AMPLITUDE;

    static constexpr auto JsonFields() {
        return std::tuple{engine::JsonField("m_endPoint", &EndpointTracker::m_endPoint)};
    }
};

// IsValid() points its argument at a list of messages and returns true when that list is empty.
// The lists are compared whole, so order counts as well as text. The constructor's values give
// three messages and none for Appsflyer, because that key is already filled in; switching Facebook
// off also drops the check on its id.
TEST(SettingsTest, IsValidCollectsEveryErrorInOrder) {
    struct Case {
        std::string name;
        void (*change)(AnalyticsModuleSettings&);
        Errors errors;
    };
    const std::vector<Case> cases = {
        {"constructor defaults",
         [](AnalyticsModuleSettings&) {},
         {"Invalid Amplitude key.", "Invalid Apple App Id.", "Invalid Facebook App Id."}},
        {"facebook off",
         [](AnalyticsModuleSettings& s) { s.enableFacebook = false; },
         {"Invalid Amplitude key.", "Invalid Apple App Id."}},
        {"blank keys",
         [](AnalyticsModuleSettings& s) {
             // Whitespace counts as no value, so spaces and a tab are both reported as invalid.
             // The Apple id is given here, so its message drops out while the other three appear.
             s.amplitudeApiKey = "   ";
             s.appsflyerApiKey = "\t";
             s.appleAppId = "123";
             s.facebookAppId = " ";
         },
         {"Invalid Amplitude key.", "Invalid Appsflyer key.", "Invalid Facebook App Id."}},
        {"complete",
         [](AnalyticsModuleSettings& s) {
             s.amplitudeApiKey = "amp";
             s.appleAppId = "123";
             s.facebookAppId = "fb";
         },
         {}},
    };
    for (const Case& c : cases) {
        AnalyticsModuleSettings settings;
        c.change(settings);
        // Starts null so that the assertion below proves IsValid() sets it even when nothing is
        // wrong, as in the complete case, before it is dereferenced.
        const Errors* errors = nullptr;
        EXPECT_EQ(settings.IsValid(errors), c.errors.empty()) << c.name;
        ASSERT_NE(errors, nullptr);
        EXPECT_EQ(*errors, c.errors) << c.name;
    }
}

// The pointer stays the same from call to call and the list behind it is rewritten. A caller that
// needs the earlier messages must copy them: here the first pointer led to three messages and
// reads as empty after the second call.
TEST(SettingsTest, IsValidHandsOutTheSameListRefilled) {
    AnalyticsModuleSettings settings;
    const Errors* first = nullptr;
    settings.IsValid(first);
    settings.amplitudeApiKey = "amp";
    settings.appleAppId = "123";
    settings.facebookAppId = "fb";
    const Errors* second = nullptr;
    EXPECT_TRUE(settings.IsValid(second));
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->empty());
}

TEST(SettingsTest, ConstructorDefaultsAndConstants) {
    AnalyticsModuleSettings settings;
    settings.enableFirebaseAndroid = true;
    settings.enableFirebaseIOS = true;
    EXPECT_FALSE(settings.isFirebaseEnabled());
    EXPECT_EQ(settings.appsflyerApiKey.size(), 22u);
    EXPECT_FALSE(settings.trackCarrier);
    EXPECT_TRUE(settings.trackAdvertisingId && settings.trackCity && settings.trackIPAddress &&
                settings.trackIDFV && settings.trackIDFA && settings.trackCountry);
    EXPECT_TRUE(settings.bypassConversionDataOnEditor);
    EXPECT_TRUE(settings.enableFacebook);
    EXPECT_TRUE(AnalyticsModuleSettings::CheckFileExists("anything"));
    EXPECT_EQ(AnalyticsModuleSettings::SETTINGS_FULL_PATH, "Assets/Resources/Analytics//Settings");
}

TEST(AnalyticsDebugTest, PrefixesModuleLinesButNotExceptions) {
    engine::LogCapture log;
    ANALYTICS_DEBUG_LOG("info " + std::to_string(1));
    ANALYTICS_DEBUG_WARNING("warned");
    ANALYTICS_DEBUG_ERROR("failed");
    ANALYTICS_DEBUG_EXCEPTION(std::runtime_error("thrown"));
    const std::vector<engine::LogEntry> expected = {
        {engine::LogLevel::Info, "<color=#00B6FF>[Analytics Module] </color>info 1"},
        {engine::LogLevel::Warning, "<color=#00B6FF>[Analytics Module] </color>warned"},
        {engine::LogLevel::Error, "<color=#00B6FF>[Analytics Module] </color>failed"},
        {engine::LogLevel::Exception, "thrown"},
    };
    EXPECT_EQ(log.Entries(), expected);
}

// An assets folder of its own, with the resources the test writes.
class SettingsAssetTest : public ::testing::Test {
  protected:
    // The old root is saved in the initialiser list, before the body replaces it. The destructor
    // puts it back while dir_ still exists, so later tests do not inherit a path into this
    // fixture's folder.
    SettingsAssetTest() : previousRoot_(engine::Resources::AssetsRoot()) {
        engine::Resources::SetAssetsRoot(dir_.Path());
    }
    ~SettingsAssetTest() override { engine::Resources::SetAssetsRoot(previousRoot_); }

    // Turns a resource path into a file below the root: Analytics/Settings becomes
    // Resources/Analytics/Settings.json. The temporary stream closes at the end of its statement,
    // so the text is written out before the next load, and writing the same path again replaces
    // the old content.
    void Write(const std::string& resourcePath, const std::string& text) {
        const auto file = dir_.Path() / "Resources" / (resourcePath + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    engine::testing::TempDir dir_;
    std::filesystem::path previousRoot_;
    engine::LogCapture log_;
};

TEST_F(SettingsAssetTest, LoadsFieldsAndCreatesTheListedTrackers) {
    Write("Analytics/Settings",
          R"({"amplitudeApiKey":"amp","trackCarrier":true,"enableFacebook":false,)"
          R"("trackers":["Analytics/Trackers/Module","Analytics/Trackers/Plain"]})");
    Write("Analytics/Trackers/Module", R"({"type":"AnalyticsModuleTracker"})");
    Write("Analytics/Trackers/Plain", R"({"type":"NoUserDataScriptableTracker"})");

    auto settings = AnalyticsModuleSettings::Load();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->amplitudeApiKey, "amp");
    EXPECT_TRUE(settings->trackCarrier);
    EXPECT_FALSE(settings->enableFacebook);
    // A member absent from the JSON keeps the value the constructor gave it.
    EXPECT_EQ(settings->appsflyerApiKey, AnalyticsModuleSettings().appsflyerApiKey);
    ASSERT_EQ(settings->trackers.size(), 2u);
    EXPECT_NE(dynamic_cast<AnalyticsModuleTracker*>(settings->trackers[0].get()), nullptr);
    // A tracker is named after the last segment of its resource path, not after its type.
    EXPECT_EQ(settings->trackers[0]->name(), "Module");
    EXPECT_NE(dynamic_cast<NoUserDataScriptableTracker*>(settings->trackers[1].get()), nullptr);
    EXPECT_EQ(settings->trackers[1]->name(), "Plain");
    EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(SettingsAssetTest, MissingAssetGivesNoneSilentlyAndBrokenOnesNameTheirFault) {
    EXPECT_EQ(AnalyticsModuleSettings::Load(), nullptr);
    EXPECT_TRUE(log_.Entries().empty());

    struct Case {
        std::string settings;
        std::string tracker;
        std::string expectedInError;
    };
    const std::vector<Case> cases = {
        {R"({"trackCity":"yes"})", "", "member 'trackCity': expected boolean"},
        {R"({"trackers":[)", "", "Settings.json cannot be read"},
        {R"({"trackers":["Analytics/Trackers/Missing"]})", "",
         "member 'trackers[0]': tracker asset 'Analytics/Trackers/Missing' not found"},
        {R"({"trackers":["Analytics/Trackers/T"]})", R"({"type":"GameTracker"})",
         "member 'type': unknown tracker type 'GameTracker' (registered: "},
        {R"({"trackers":["Analytics/Trackers/T"]})", R"({"type":3})", "T.json: member 'type'"},
    };
    for (const Case& c : cases) {
        log_.Clear();
        Write("Analytics/Settings", c.settings);
        // Written for every case, even with empty text; only the last two settings list this
        // tracker, so the others do not depend on it.
        Write("Analytics/Trackers/T", c.tracker);
        EXPECT_EQ(AnalyticsModuleSettings::Load(), nullptr) << c.settings;
        const auto errors = log_.Lines(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.settings;
        EXPECT_NE(errors[0].find(c.expectedInError), std::string::npos) << errors[0];
    }
}

TEST_F(SettingsAssetTest, RegisteredTypesReadTheirOwnFieldsFromTheirAssets) {
    // A name can be taken once: a repeat returns false, and so does a built-in name even when the
    // class is a different one. The first call must succeed, so nothing earlier in the process may
    // have registered EndpointTracker.
    EXPECT_TRUE(TrackerRegistry::Register<EndpointTracker>("EndpointTracker"));
    EXPECT_FALSE(TrackerRegistry::Register<EndpointTracker>("EndpointTracker"));
    EXPECT_FALSE(TrackerRegistry::Register<NoUserDataScriptableTracker>("AnalyticsModuleTracker"));

    Write("Trackers/Game", R"({"type":"EndpointTracker","m_endPoint":1})");
    auto tracker = TrackerRegistry::LoadAsset("Trackers/Game");
    ASSERT_TRUE(tracker.ok()) << tracker.error();
    auto* game = dynamic_cast<EndpointTracker*>(tracker->get());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_endPoint, ETrackingEndpoint::APPSFLYER);
    EXPECT_EQ(game->name(), "Game");

    Write("Trackers/Broken", R"({"type":"EndpointTracker","m_endPoint":"APPSFLYER"})");
    const auto broken = TrackerRegistry::LoadAsset("Trackers/Broken");
    EXPECT_FALSE(broken.ok());
    const std::string& error = broken.error();
    EXPECT_NE(error.find("Broken.json: member 'm_endPoint': expected integer"), std::string::npos)
        << error;
}

}  // namespace
}  // namespace vantrel::analytics
