/*
 * Wraps the outside SDK clients so that calls made on them reach the wrapped client and also leave
 * a line in the transcript. Most methods forward first and write afterwards, so a call that throws
 * leaves no line; Show writes first. Keys and tokens pass through RedactedKey on their way to the
 * transcript, while the client receives them unchanged. Callbacks handed to the advertising and
 * identifier clients are replaced by ones that record the answer and then pass it on, so these
 * wrappers must still exist when an answer arrives.
 */
#include "app/scripted_play/transcript_clients.h"

#include <utility>

#include "app/scripted_play/client_values.h"
#include "sdk/facebook_init_description.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;

Json NoArguments() {
    return Json::object();
}

}  // namespace

// ---- Product analytics ----

sdk::AmplitudeClient& TranscriptAmplitude::getInstance() {
    // The returned client is dropped on purpose: handing out this object instead keeps the
    // caller's later calls going through the transcript.
    library_.getInstance();
    transcript_.Call("amplitude", "getInstance", NoArguments());
    return *this;
}

void TranscriptAmplitude::setLogging(bool enabled) {
    client_.setLogging(enabled);
    transcript_.Call("amplitude", "logging", {{"enabled", enabled}});
}

void TranscriptAmplitude::init(const std::string& apiKey) {
    client_.init(apiKey);
    transcript_.Call("amplitude", "init", {{"apiKey", RedactedKey(apiKey)}});
}

void TranscriptAmplitude::setUserId(const std::string& userId) {
    client_.setUserId(userId);
    transcript_.Call("amplitude", "setUserId", {{"userId", userId}});
}

void TranscriptAmplitude::setTrackingOptions(const sdk::FlagProperties& options) {
    client_.setTrackingOptions(options);
    transcript_.Call("amplitude", "setTrackingOptions", {{"options", PropertiesJson(options)}});
}

void TranscriptAmplitude::clearUserProperties() {
    client_.clearUserProperties();
    transcript_.Call("amplitude", "clearUserProperties", NoArguments());
}

void TranscriptAmplitude::setUserProperties(const sdk::Properties& properties) {
    client_.setUserProperties(properties);
    transcript_.Call("amplitude", "setUserProperties",
                     {{"properties", PropertiesJson(properties)}});
}

void TranscriptAmplitude::logEvent(const std::string& eventName,
                                   const sdk::Properties* eventProperties) {
    client_.logEvent(eventName, eventProperties);
    WriteLogEvent(eventName, eventProperties);
}

void TranscriptAmplitude::logEvent(const std::string& eventName,
                                   const sdk::Properties* eventProperties,
                                   const std::string& insertId) {
    client_.logEvent(eventName, eventProperties, insertId);
    // insertId reaches the client but is not recorded, so both overloads leave the same line for
    // the same event and properties.
    WriteLogEvent(eventName, eventProperties);
}

void TranscriptAmplitude::WriteLogEvent(const std::string& eventName,
                                        const sdk::Properties* eventProperties) {
    // A null pointer is written as JSON null, which keeps an event logged without properties apart
    // from one given a property set.
    transcript_.Call("amplitude", "logEvent",
                     {{"event", eventName},
                      {"properties", eventProperties != nullptr ? PropertiesJson(*eventProperties)
                                                                : Json(nullptr)}});
}

void TranscriptAmplitude::uploadEvents() {
    client_.uploadEvents();
    transcript_.Call("amplitude", "uploadEvents", NoArguments());
}

void TranscriptAmplitude::logRevenue(const std::string& productId, std::int32_t quantity,
                                     double price) {
    client_.logRevenue(productId, quantity, price);
    transcript_.Call("amplitude", "logRevenue",
                     {{"productId", productId}, {"quantity", quantity}, {"price", price}});
}

// ---- Attribution ----

void TranscriptAppsFlyer::setIsDebug(bool enabled) {
    client_.setIsDebug(enabled);
    transcript_.Call("appsflyer", "setIsDebug", {{"enabled", enabled}});
}

void TranscriptAppsFlyer::initSDK(const std::string& devKey, const std::string& appId,
                                  engine::Handle<engine::SceneObject> callbackObject) {
    // The name is read here because the handle is moved into the client below. A handle that tests
    // false is recorded as null.
    const Json objectName = callbackObject ? Json(callbackObject->Name()) : Json(nullptr);
    // This copy lets HasListener look the object up again later, after the client has taken the
    // other one.
    callbackObject_ = callbackObject;
    client_.initSDK(devKey, appId, std::move(callbackObject));
    transcript_.Call(
        "appsflyer", "initSDK",
        {{"devKey", RedactedKey(devKey)}, {"appId", appId}, {"callbackObject", objectName}});
}

void TranscriptAppsFlyer::startSDK() {
    client_.startSDK();
    transcript_.Call("appsflyer", "startSDK", NoArguments());
}

std::string TranscriptAppsFlyer::getAppsFlyerId() {
    std::string id = client_.getAppsFlyerId();
    transcript_.Call("appsflyer", "getAppsFlyerId", NoArguments(), id);
    return id;
}

void TranscriptAppsFlyer::sendEvent(const std::string& eventName,
                                    const sdk::TextProperties& eventValues) {
    client_.sendEvent(eventName, eventValues);
    transcript_.Call("appsflyer", "sendEvent",
                     {{"event", eventName}, {"values", PropertiesJson(eventValues)}});
}

// Looks the object up afresh on each call, so it turns false once the object given to initSDK is
// gone, is awaiting destruction or has no listener component.
bool TranscriptAppsFlyer::HasListener() const {
    const engine::SceneObject* object = callbackObject_.Get();
    return object != nullptr && !object->IsDestroyPending() &&
           object->GetComponent<sdk::ConversionDataListener>() != nullptr;
}

// Only records the answer; nothing is delivered to the listener here. The same text goes under
// "conversionData" on success and under "error" on failure.
void TranscriptAppsFlyer::WriteAnswer(bool success, const std::string& text) {
    if (success) {
        transcript_.Call("appsflyer", "onConversionDataSuccess", {{"conversionData", text}});
    } else {
        transcript_.Call("appsflyer", "onConversionDataFail", {{"error", text}});
    }
}

// ---- Social SDK ----

void TranscriptFacebook::setAutoLogAppEventsEnabled(bool enabled) {
    client_.setAutoLogAppEventsEnabled(enabled);
    transcript_.Call("facebook", "AutoLogAppEventsEnabled", {{"enabled", enabled}});
}

void TranscriptFacebook::setAdvertiserIDCollectionEnabled(bool enabled) {
    client_.setAdvertiserIDCollectionEnabled(enabled);
    transcript_.Call("facebook", "AdvertiserIDCollectionEnabled", {{"enabled", enabled}});
}

void TranscriptFacebook::Init(const sdk::FacebookInitOptions& options) {
    client_.Init(options);
    // The options still hold the real token, so the form fit for the transcript is passed beside
    // them. An absent token stays null rather than looking like a redacted one.
    const Json clientToken =
        options.clientToken ? Json(RedactedKey(*options.clientToken)) : Json(nullptr);
    transcript_.Call("facebook", "FB.Init", sdk::DescribeInitOptions(options, clientToken));
}

// ---- Advertising ----

void TranscriptAdvertising::Initialize(std::string_view gameId) {
    client_.Initialize(gameId);
    transcript_.Call("ads", "initialize", {{"gameId", gameId}});
}

bool TranscriptAdvertising::IsReady(std::string_view placementId) const {
    const bool ready = client_.IsReady(placementId);
    // Writing from a const method works because the transcript is a separate object that this one
    // merely refers to. The answer is stored first, so the line and the caller get the same value
    // from a single query.
    transcript_.Call("ads", "isReady", {{"placement", placementId}}, ready);
    return ready;
}

void TranscriptAdvertising::Show(std::string_view placementId, sdk::ShowOptions options) {
    // An empty callback is left empty. Wrapping it would show the client a callback where the
    // caller gave none, and the wrapper would end by calling nothing.
    if (options.resultCallback) {
        // The placement is copied into a string because the callback can run after Show has
        // returned, when the viewed text may no longer exist.
        options.resultCallback = [this, placement = std::string(placementId),
                                  callback =
                                      std::move(options.resultCallback)](sdk::ShowResult result) {
            // Recorded before the caller's callback runs, so lines caused by its reaction come
            // after the result that set them off.
            transcript_.Call("ads", "resultCallback",
                             {{"placement", placement}, {"result", sdk::ShowResultName(result)}});
            callback(result);
        };
    }
    // Written before forwarding, because a client may report the result from within Show; the
    // "resultCallback" line would then come ahead of its "show" line.
    transcript_.Call("ads", "show", {{"placement", placementId}});
    client_.Show(placementId, std::move(options));
}

// ---- Advertising identifier ----

bool TranscriptAdvertisingIdRequest::RequestAdvertisingIdentifier(Callback callback) {
    // The caller's callback moves into the wrapper, which passes the three values on unchanged
    // after recording them.
    Callback answer = [this, callback = std::move(callback)](const std::string& advertisingId,
                                                             bool trackingEnabled,
                                                             const std::string& error) {
        transcript_.Call("idfa", "callback",
                         {{"advertisingId", advertisingId},
                          {"trackingEnabled", trackingEnabled},
                          {"error", error}});
        callback(advertisingId, trackingEnabled, error);
    };
    // False: the platform cannot make the request, and the callback never runs.
    const bool requested = client_.RequestAdvertisingIdentifier(std::move(answer));
    // This line carries the returned value, so it can only follow the call. If the client answers
    // during the request, the "callback" line therefore comes first in the transcript.
    transcript_.Call("idfa", "requestAdvertisingIdentifier", NoArguments(), requested);
    return requested;
}

}  // namespace app
