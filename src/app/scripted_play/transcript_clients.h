#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "app/scripted_play/transcript.h"
#include "bimbop/sdk/services.h"
#include "sdk/advertising.h"

namespace app {

// Each client below forwards every call to another client (a recording stand-in or a working
// client) and writes it to the transcript
// under the operation's name, with its arguments as named JSON values; keys are redacted.
// The callbacks that the clients make into the game are written too, just before they run.

/// The product-analytics client; transcript kind "amplitude".
class TranscriptAmplitude : public sdk::AmplitudeLibrary, public sdk::AmplitudeClient {
  public:
    /// `library` gives the instance and `client` takes the calls; all must outlive this client.
    TranscriptAmplitude(sdk::AmplitudeLibrary& library, sdk::AmplitudeClient& client,
                        Transcript& transcript)
        : library_(library), client_(client), transcript_(transcript) {}
    /// For a client that is its own library; both must outlive this client.
    template <typename LibraryClient>
    requires std::derived_from<LibraryClient, sdk::AmplitudeLibrary> &&
        std::derived_from<LibraryClient, sdk::AmplitudeClient>
        TranscriptAmplitude(LibraryClient& client, Transcript& transcript)
        : TranscriptAmplitude(client, client, transcript) {}

    sdk::AmplitudeClient& getInstance() override;
    void setLogging(bool enabled) override;
    void init(const std::string& apiKey) override;
    void setUserId(const std::string& userId) override;
    void setTrackingOptions(const sdk::FlagProperties& options) override;
    void clearUserProperties() override;
    void setUserProperties(const sdk::Properties& properties) override;
    void logEvent(const std::string& eventName, const sdk::Properties* eventProperties) override;
    /// Written as the call without an insert id: the id is random, the transcript is not.
    void logEvent(const std::string& eventName, const sdk::Properties* eventProperties,
                  const std::string& insertId) override;
    void uploadEvents() override;
    void logRevenue(const std::string& productId, std::int32_t quantity, double price) override;

  private:
    void WriteLogEvent(const std::string& eventName, const sdk::Properties* eventProperties);

    sdk::AmplitudeLibrary& library_;
    sdk::AmplitudeClient& client_;
    Transcript& transcript_;
};

/// The attribution client; transcript kind "appsflyer".
class TranscriptAppsFlyer : public sdk::AppsFlyerClient {
  public:
    /// Both must outlive this client.
    TranscriptAppsFlyer(sdk::AppsFlyerClient& client, Transcript& transcript)
        : client_(client), transcript_(transcript) {}

    void setIsDebug(bool enabled) override;
    void initSDK(const std::string& devKey, const std::string& appId,
                 engine::Handle<engine::SceneObject> callbackObject) override;
    void startSDK() override;
    std::string getAppsFlyerId() override;
    void sendEvent(const std::string& eventName, const sdk::TextProperties& eventValues) override;

    /// Whether the object registered with initSDK is there with its conversion-data listener.
    bool HasListener() const;
    /// Writes the answer the client is about to hand the listener: conversion data (success)
    /// or its failure. Call just before the listener hears it.
    void WriteAnswer(bool success, const std::string& text);

  private:
    sdk::AppsFlyerClient& client_;
    Transcript& transcript_;
    engine::Handle<engine::SceneObject> callbackObject_;
};

/// The social SDK; transcript kind "facebook".
class TranscriptFacebook : public sdk::FacebookSdk {
  public:
    /// Both must outlive this client.
    TranscriptFacebook(sdk::FacebookSdk& client, Transcript& transcript)
        : client_(client), transcript_(transcript) {}

    void setAutoLogAppEventsEnabled(bool enabled) override;
    void setAdvertiserIDCollectionEnabled(bool enabled) override;
    void Init(const sdk::FacebookInitOptions& options) override;

  private:
    sdk::FacebookSdk& client_;
    Transcript& transcript_;
};

/// The rewarded-video advertising SDK; transcript kind "ads".
class TranscriptAdvertising : public sdk::AdvertisingSdk {
  public:
    /// Both must outlive this client and every advert it shows.
    TranscriptAdvertising(sdk::AdvertisingSdk& client, Transcript& transcript)
        : client_(client), transcript_(transcript) {}

    void Initialize(std::string_view gameId) override;
    bool IsReady(std::string_view placementId) const override;
    void Show(std::string_view placementId, sdk::ShowOptions options) override;

  private:
    sdk::AdvertisingSdk& client_;
    Transcript& transcript_;
};

/// The platform's advertising-identifier request; transcript kind "idfa".
class TranscriptAdvertisingIdRequest : public sdk::AdvertisingIdRequest {
  public:
    /// Both must outlive this client and the request's answer.
    TranscriptAdvertisingIdRequest(sdk::AdvertisingIdRequest& client, Transcript& transcript)
        : client_(client), transcript_(transcript) {}

    bool RequestAdvertisingIdentifier(Callback callback) override;

  private:
    sdk::AdvertisingIdRequest& client_;
    Transcript& transcript_;
};

}  // namespace app
