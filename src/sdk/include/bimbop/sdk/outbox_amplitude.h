#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "bimbop/engine/time/clock.h"
#include "bimbop/sdk/amplitude_client.h"
#include "bimbop/sdk/amplitude_session.h"
#include "bimbop/sdk/outbox.h"
#include "bimbop/sdk/upload_start.h"

namespace sdk {

/// The facts every product-analytics event carries.
struct AmplitudeDeviceFacts {
    /// At least 5 characters; a shorter one is replaced by a random UUID (with a warning).
    std::string deviceId;
    /// The game's version, sent as "app_version".
    std::string appVersion;
    /// Sent as "platform" ("Desktop" on the desktop).
    std::string platform;
    /// The operating system's name without its version, sent as "os_name".
    std::string osName;
};

/// Where events go. Upload happens only when `url` and a key (this override, else the key
/// passed to init) are both set, and `mayUpload` holds; otherwise events stay in the outbox.
struct AmplitudeUploadConfig {
    /// The endpoint events are posted to; empty for no upload.
    std::string url;
    /// Used instead of the key passed to init when not empty.
    std::string apiKeyOverride;
    /// False when another process uploads this outbox.
    bool mayUpload = true;
    /// When uploads start and how long they may take.
    UploadOptions options;
};

/// The working product-analytics client: every event is written to the outbox with its own
/// insert_id before logEvent returns, and uploaded from a background thread. It is its own
/// default instance. Main thread only (the upload runs on its own thread).
///
/// Each event gets the session id of the client's session rule (AmplitudeSession): an event
/// more than the minimum time between sessions (5 minutes unless set) after the one before
/// starts a new session. The session is kept in the outbox's values, so that a launch within
/// that time goes on with it.
class OutboxAmplitude : public AmplitudeLibrary, public AmplitudeClient {
  public:
    /// The outbox's values name the key the session is kept under.
    static constexpr std::string_view kSessionKey = "amplitude_session";

    /// The outbox and the clock must outlive the client; the session of the last launch is
    /// read from the outbox.
    OutboxAmplitude(Outbox& outbox, const engine::Clock& clock, AmplitudeDeviceFacts facts,
                    AmplitudeUploadConfig upload);
    /// Shuts down (see Shutdown).
    ~OutboxAmplitude() override;
    OutboxAmplitude(const OutboxAmplitude&) = delete;
    OutboxAmplitude& operator=(const OutboxAmplitude&) = delete;

    AmplitudeClient& getInstance() override { return *this; }
    void setLogging(bool enabled) override;
    /// Starts uploading when configured; a second call is ignored with a warning.
    void init(const std::string& apiKey) override;
    void setUserId(const std::string& userId) override;
    /// Options whose switch is true remove their field ("disableOSName" removes "os_name",
    /// "disablePlatform" "platform", "disableVersionName" "app_version", "disableCity" "city",
    /// ...) from the events recorded afterwards.
    void setTrackingOptions(const FlagProperties& options) override;
    void clearUserProperties() override;
    /// Sets these keys on top of the user properties in force. After clearUserProperties, the
    /// same properties as the last set keep the text already made for the events.
    void setUserProperties(const Properties& properties) override;
    void logEvent(const std::string& eventName, const Properties* eventProperties) override;
    /// An insert_id the outbox already holds is not written again, so an event handed over
    /// twice is recorded once.
    void logEvent(const std::string& eventName, const Properties* eventProperties,
                  const std::string& insertId) override;
    void uploadEvents() override;
    /// Recorded as the event "revenue_amount" with "price", "quantity" and "productId".
    void logRevenue(const std::string& productId, std::int32_t quantity, double price) override;

    /// Uploads for at most the shutdown bound and stops the upload thread; what is left stays
    /// in the outbox. Later events are still written. Idempotent.
    void Shutdown();
    /// Starts the shutdown bound of the upload and returns at once; Shutdown then waits.
    void BeginShutdown();
    /// Whether an upload thread runs.
    bool IsUploading() const { return clientUpload_.IsRunning(); }
    /// The current session's start, in milliseconds since the epoch (0 before any event);
    /// stamped on every event.
    std::int64_t SessionId() const { return session_.SessionId(); }
    /// The minimum time between sessions for later events (5 minutes by default).
    void setMinTimeBetweenSessionsMillis(std::int64_t milliseconds);

  private:
    /// Writes the event with `insertId`, or a new one when it is empty.
    void Record(const std::string& eventType, nlohmann::ordered_json event,
                const std::string& insertId = {});
    /// Keeps the session in the outbox for the next launch.
    void StoreSession();

    Outbox& outbox_;
    const engine::Clock& clock_;
    AmplitudeDeviceFacts facts_;
    AmplitudeUploadConfig upload_;
    AmplitudeSession session_;
    // The session last kept in the outbox; it is written again only when it moved.
    std::string storedSession_;
    bool logging_ = false;
    bool initialised_ = false;
    std::string userId_;
    std::set<std::string, std::less<>> removedFields_;
    /// The user properties' JSON text for the events, made again only when they change.
    const std::string& UserPropertiesText();

    nlohmann::ordered_json userProperties_ = nlohmann::ordered_json::object();
    // True from clearUserProperties until the next set: the events carry none meanwhile, and
    // userProperties_ still holds what the clear removed, to compare the next set with.
    bool cleared_ = false;
    // What userProperties_ holds when it was set whole after a clear; empty otherwise.
    Properties lastSet_;
    bool lastSetIsWhole_ = false;
    std::string userPropertiesText_ = "{}";
    bool textStale_ = false;
    ClientUpload clientUpload_;
};

/// A property value as JSON: null, text, number or boolean.
nlohmann::ordered_json PropertyJson(const PropertyValue& value);

}  // namespace sdk
