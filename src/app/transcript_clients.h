#pragma once

#include <string>
#include <string_view>

#include "app/transcript.h"
#include "sdk/recording_advertising.h"
#include "sdk/recording_services.h"

namespace app {

// Each client below forwards every call to a recording client and writes it to the transcript
// under the operation's name, with its arguments as named JSON values; keys are redacted.
// The callbacks that the clients make into the game are written too, just before they run.

/// The product-analytics client; transcript kind "amplitude".
class TranscriptAmplitude : public sdk::AmplitudeLibrary, public sdk::AmplitudeClient {
  public:
    /// Both must outlive this client.
    TranscriptAmplitude(sdk::RecordingAmplitude& recording, Transcript& transcript)
        : recording_(recording), transcript_(transcript) {}

    sdk::AmplitudeClient& getInstance() override;
    void setLogging(bool enabled) override;
    void init(const std::string& apiKey) override;
    void setUserId(const std::string& userId) override;
    void setTrackingOptions(const sdk::FlagProperties& options) override;
    void clearUserProperties() override;
    void setUserProperties(const sdk::Properties& properties) override;
    void logEvent(const std::string& eventName, const sdk::Properties* eventProperties) override;
    void uploadEvents() override;
    void logRevenue(const std::string& productId, std::int32_t quantity, double price) override;

  private:
    sdk::RecordingAmplitude& recording_;
    Transcript& transcript_;
};

/// The attribution client; transcript kind "appsflyer".
class TranscriptAppsFlyer : public sdk::AppsFlyerClient {
  public:
    /// Both must outlive this client.
    TranscriptAppsFlyer(sdk::RecordingAppsFlyer& recording, Transcript& transcript)
        : recording_(recording), transcript_(transcript) {}

    void setIsDebug(bool enabled) override;
    void initSDK(const std::string& devKey, const std::string& appId,
                 engine::Handle<engine::SceneObject> callbackObject) override;
    void startSDK() override;
    std::string getAppsFlyerId() override;
    void sendEvent(const std::string& eventName, const sdk::TextProperties& eventValues) override;

    /// The client reports conversion data (success) or its failure to the registered listener.
    /// False, with nothing written, when no listener is registered or it is gone.
    bool DeliverConversionDataSuccess(const std::string& conversionData);
    bool DeliverConversionDataFail(const std::string& error);

  private:
    bool HasListener() const;

    sdk::RecordingAppsFlyer& recording_;
    Transcript& transcript_;
    engine::Handle<engine::SceneObject> callbackObject_;
};

/// The social SDK; transcript kind "facebook".
class TranscriptFacebook : public sdk::FacebookSdk {
  public:
    /// Both must outlive this client.
    TranscriptFacebook(sdk::RecordingFacebook& recording, Transcript& transcript)
        : recording_(recording), transcript_(transcript) {}

    void setAutoLogAppEventsEnabled(bool enabled) override;
    void setAdvertiserIDCollectionEnabled(bool enabled) override;
    void Init(const sdk::FacebookInitOptions& options) override;

  private:
    sdk::RecordingFacebook& recording_;
    Transcript& transcript_;
};

/// The rewarded-video advertising SDK; transcript kind "ads".
class TranscriptAdvertising : public sdk::AdvertisingSdk {
  public:
    /// Both must outlive this client and every advert it shows.
    TranscriptAdvertising(sdk::RecordingAdvertising& recording, Transcript& transcript)
        : recording_(recording), transcript_(transcript) {}

    void Initialize(std::string_view gameId) override;
    bool IsReady(std::string_view placementId) const override;
    void Show(std::string_view placementId, sdk::ShowOptions options) override;

  private:
    sdk::RecordingAdvertising& recording_;
    Transcript& transcript_;
};

/// The platform's advertising-identifier request; transcript kind "idfa".
class TranscriptAdvertisingIdRequest : public sdk::AdvertisingIdRequest {
  public:
    /// Both must outlive this client and the request's answer.
    TranscriptAdvertisingIdRequest(sdk::RecordingAdvertisingIdRequest& recording,
                                   Transcript& transcript)
        : recording_(recording), transcript_(transcript) {}

    bool RequestAdvertisingIdentifier(Callback callback) override;

  private:
    sdk::RecordingAdvertisingIdRequest& recording_;
    Transcript& transcript_;
};

}  // namespace app
