#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/json/json_field.h"

namespace vantrel::analytics {

class AScriptableTracker;

/// The module's configuration: service keys and switches and the tracker assets to drive.
/// Shipped as the data asset "Analytics/Settings" (assets/Resources/Analytics/Settings.json),
/// whose "trackers" member lists the resources paths of the tracker assets.
class AnalyticsModuleSettings {
  public:
    static constexpr std::string_view SETTINGS_RESOURCE_PATH = "Analytics/Settings";
    static constexpr std::string_view SETTINGS_FOLDER_PATH = "Assets/Resources/Analytics/";
    static constexpr std::string_view SETTINGS_FULL_PATH = "Assets/Resources/Analytics//Settings";

    /// The constructor defaults; the AppsFlyer key default is a build setting.
    AnalyticsModuleSettings();
    ~AnalyticsModuleSettings();
    AnalyticsModuleSettings(AnalyticsModuleSettings&&) noexcept;
    AnalyticsModuleSettings& operator=(AnalyticsModuleSettings&&) noexcept;

    /// The settings asset with its trackers created, or null when there is no such asset.
    /// An asset that does not read, or names a tracker asset that cannot be created, is
    /// logged as an error naming the file and member and also gives null.
    static std::unique_ptr<AnalyticsModuleSettings> Load();

    /// Rebuilds the configuration errors and points `errors` at them: the same list on
    /// every call, valid until the next one. True when there are none.
    bool IsValid(const std::vector<std::string>*& errors);
    /// Always true on a device build: there is no asset folder to check.
    static bool CheckFileExists(std::string_view fileName);
    /// Firebase is a stub; always false.
    bool isFirebaseEnabled() const { return false; }

    bool bypassConversionDataOnEditor = true;
    std::string amplitudeApiKey;
    bool enableAmplitudeLogs = false;
    bool trackCarrier = false;
    bool trackAdvertisingId = true;
    bool trackCity = true;
    bool trackIPAddress = true;
    bool trackIDFV = true;
    bool trackIDFA = true;
    bool trackCountry = true;
    std::string appsflyerApiKey;
    std::string appleAppId;
    bool enableReadPhoneState = false;
    bool enableAppsFlyerLogs = false;
    bool enableFacebook = true;
    std::string facebookAppId;
    bool enableFirebaseAndroid = false;
    bool enableFirebaseIOS = false;
    /// The tracker assets, in the asset's order; owned here for the run.
    std::vector<std::unique_ptr<AScriptableTracker>> trackers;

    /// The resources paths that the asset's "trackers" member lists.
    const std::vector<std::string>& TrackerAssetPaths() const { return m_trackerAssetPaths; }

    static constexpr auto JsonFields() {
        using S = AnalyticsModuleSettings;
        return std::tuple{
            engine::JsonField("bypassConversionDataOnEditor", &S::bypassConversionDataOnEditor),
            engine::JsonField("amplitudeApiKey", &S::amplitudeApiKey),
            engine::JsonField("enableAmplitudeLogs", &S::enableAmplitudeLogs),
            engine::JsonField("trackCarrier", &S::trackCarrier),
            engine::JsonField("trackAdvertisingId", &S::trackAdvertisingId),
            engine::JsonField("trackCity", &S::trackCity),
            engine::JsonField("trackIPAddress", &S::trackIPAddress),
            engine::JsonField("trackIDFV", &S::trackIDFV),
            engine::JsonField("trackIDFA", &S::trackIDFA),
            engine::JsonField("trackCountry", &S::trackCountry),
            engine::JsonField("appsflyerApiKey", &S::appsflyerApiKey),
            engine::JsonField("appleAppId", &S::appleAppId),
            engine::JsonField("enableReadPhoneState", &S::enableReadPhoneState),
            engine::JsonField("enableAppsFlyerLogs", &S::enableAppsFlyerLogs),
            engine::JsonField("enableFacebook", &S::enableFacebook),
            engine::JsonField("facebookAppId", &S::facebookAppId),
            engine::JsonField("enableFirebaseAndroid", &S::enableFirebaseAndroid),
            engine::JsonField("enableFirebaseIOS", &S::enableFirebaseIOS),
            engine::JsonField("trackers", &S::m_trackerAssetPaths),
        };
    }

  private:
    std::vector<std::string> m_trackerAssetPaths;
    std::vector<std::string> m_errors;
};

}  // namespace vantrel::analytics
