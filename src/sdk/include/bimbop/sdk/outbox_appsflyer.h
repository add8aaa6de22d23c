#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/appsflyer_client.h"
#include "bimbop/sdk/attribution_source.h"
#include "bimbop/sdk/outbox.h"
#include "bimbop/sdk/upload_start.h"

namespace sdk {

/// How the attribution client answers and where its in-app events go. Upload happens only when
/// `baseUrl`, a dev key and an app id are all set (each override here wins over what initSDK
/// passes), and `mayUpload` holds; otherwise events stay in the outbox.
struct AppsFlyerConfig {
    /// Where startSDK gets the install's conversion data from.
    AttributionSource attribution;
    /// The service root; in-app events go to `<baseUrl>/inappevent/<app id>`.
    std::string baseUrl;
    /// Used instead of the dev key passed to initSDK when not empty.
    std::string devKeyOverride;
    /// Used instead of the app id passed to initSDK when not empty.
    std::string appIdOverride;
    /// False when another process uploads this outbox.
    bool mayUpload = true;
    /// When uploads start and how long they may take; also times a URL source.
    UploadOptions options;
};

/// The working attribution client. Its install identifier ("<13-digit ms time>-<19 random
/// digits>") is created once per outbox. startSDK asks the configured source and delivers the
/// answer to the registered listener on the main thread (through engine::MainThreadQueue,
/// never inside the call); at most one answer is on its way at a time. An organic answer is
/// cached and delivered again on later launches with "is_first_launch" false. In-app events
/// go to the outbox and are uploaded one per request from a background thread.
/// Main thread only.
class OutboxAppsFlyer : public AppsFlyerClient {
  public:
    /// The outbox value holding the install identifier.
    static constexpr std::string_view kInstallIdKey = "appsflyer.install_id";
    /// The outbox value caching the first launch's organic answer.
    static constexpr std::string_view kConversionDataKey = "appsflyer.conversion_data";

    /// The outbox and the clock (whose real time times the organic answer) must outlive it.
    OutboxAppsFlyer(Outbox& outbox, const engine::Clock& clock, AppsFlyerConfig config);
    /// Shuts down (see Shutdown).
    ~OutboxAppsFlyer() override;
    OutboxAppsFlyer(const OutboxAppsFlyer&) = delete;
    OutboxAppsFlyer& operator=(const OutboxAppsFlyer&) = delete;

    void setIsDebug(bool enabled) override;
    void initSDK(const std::string& devKey, const std::string& appId,
                 engine::Handle<engine::SceneObject> callbackObject) override;
    void startSDK() override;
    std::string getAppsFlyerId() override { return installId_; }
    void sendEvent(const std::string& eventName, const TextProperties& eventValues) override;

    /// Called on the main thread with each answer (true for conversion data, false for a
    /// failure) just before it reaches the listener, e.g. to write it to a transcript.
    void SetAnswerObserver(std::function<void(bool success, const std::string& text)> observer);

    /// Ends an attribution request and the upload under way within the shutdown bound; what is
    /// left stays in the outbox; answers still on their way are dropped. Idempotent.
    void Shutdown();
    /// Starts the shutdown bound of the upload and returns at once; Shutdown then waits.
    void BeginShutdown();
    /// Whether an upload thread runs.
    bool IsUploading() const { return clientUpload_.IsRunning(); }
    /// Whether this run created the install identifier.
    bool IsFirstLaunch() const { return firstLaunch_; }

  private:
    struct Delivery;

    void StartUpload(const std::string& devKey, const std::string& appId);
    std::string OrganicAnswer();
    void RequestUrl();

    Outbox& outbox_;
    const engine::Clock& clock_;
    AppsFlyerConfig config_;
    std::string installId_;
    std::int64_t installTimeMs_ = 0;
    bool firstLaunch_ = false;
    std::int64_t launchMs_ = 0;
    std::shared_ptr<Delivery> delivery_;
    ClientUpload clientUpload_;
    std::thread urlRequest_;
};

}  // namespace sdk
