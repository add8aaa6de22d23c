#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "bimbop/engine/json/json_field.h"

namespace vantrel::analytics {

class AScriptableTracker;

/// The module's configuration: service keys and switches and the tracker assets to drive.
/// Shipped as the data asset "Analytics/Settings" (assets/Resources/Analytics/Settings.json),
/// whose "trackers" member lists the resources paths of the tracker assets.
class AnalyticsModuleSettings {
  public:
    /// The resources path that Load reads.
    static constexpr std::string_view SETTINGS_RESOURCE_PATH = "Analytics/Settings";
    /// The asset's folder in a development project; for editor tooling, unused here.
    static constexpr std::string_view SETTINGS_FOLDER_PATH = "Assets/Resources/Analytics/";
    /// Folder and name joined, with the doubled slash kept; for editor tooling, unused here.
    static constexpr std::string_view SETTINGS_FULL_PATH = "Assets/Resources/Analytics//Settings";

    /// The constructor defaults; the AppsFlyer key default is a build setting.
    AnalyticsModuleSettings();
    ~AnalyticsModuleSettings();
    /// Takes the other record's values and trackers over.
    AnalyticsModuleSettings(AnalyticsModuleSettings&&) noexcept;
    /// Takes the other record's values and trackers over.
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

    /// Meant for runs inside a development editor (skip the conversion-data wait); never read here.
    bool bypassConversionDataOnEditor = true;
    /// The product-analytics project key, passed to the client's init; IsValid requires it.
    std::string amplitudeApiKey;
    /// Turns the product-analytics client's own logging on.
    bool enableAmplitudeLogs = false;
    /// Lets the product-analytics client record the mobile carrier; off by default, unlike the
    /// rest.
    bool trackCarrier = false;
    /// Lets the product-analytics client record the advertising identifier (ADID).
    bool trackAdvertisingId = true;
    /// Lets the product-analytics client record the city.
    bool trackCity = true;
    /// Lets the product-analytics client record the IP address.
    bool trackIPAddress = true;
    /// Lets the product-analytics client record the vendor identifier (IDFV).
    bool trackIDFV = true;
    /// Lets the product-analytics client record the identifier for advertisers (IDFA).
    bool trackIDFA = true;
    /// Lets the product-analytics client record the country.
    bool trackCountry = true;
    /// The attribution client's developer key, passed to initSDK; IsValid requires it.
    std::string appsflyerApiKey;
    /// The app's store identifier, passed to initSDK as the app id; IsValid requires it.
    std::string appleAppId;
    /// Would ask for the phone-state permission on Android; never read here.
    bool enableReadPhoneState = false;
    /// Turns the attribution client's debug mode on.
    bool enableAppsFlyerLogs = false;
    /// When false the social SDK is not initialised and facebookAppId is not required.
    bool enableFacebook = true;
    /// The social SDK's application identifier; IsValid requires it while enableFacebook holds.
    std::string facebookAppId;
    /// Kept with the asset; nothing reads it (see isFirebaseEnabled).
    bool enableFirebaseAndroid = false;
    /// Kept with the asset; nothing reads it (see isFirebaseEnabled).
    bool enableFirebaseIOS = false;
    /// The tracker assets, in the asset's order; owned here for the run.
    std::vector<std::unique_ptr<AScriptableTracker>> trackers;

    /// The resources paths that the asset's "trackers" member lists.
    const std::vector<std::string>& TrackerAssetPaths() const { return m_trackerAssetPaths; }

    /// The asset's members, in their stored order; "trackers" fills TrackerAssetPaths.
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
