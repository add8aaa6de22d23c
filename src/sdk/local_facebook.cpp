#include "sdk/local_facebook.h"

#include "engine/core/main_thread.h"
#include "engine/log/log.h"

namespace sdk {

namespace {

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

nlohmann::ordered_json OptionalText(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

}  // namespace

LocalFacebookSdk::LocalFacebookSdk(Outbox* outbox)
    : outbox_(outbox),
      state_({{"autoLogAppEventsEnabled", false},
              {"advertiserIDCollectionEnabled", false},
              {"initialized", false}}) {}

void LocalFacebookSdk::setAutoLogAppEventsEnabled(bool enabled) {
    state_["autoLogAppEventsEnabled"] = enabled;
    engine::Log::Info(std::string("Facebook: AutoLogAppEventsEnabled = ") + TrueFalse(enabled));
    Store();
}

void LocalFacebookSdk::setAdvertiserIDCollectionEnabled(bool enabled) {
    state_["advertiserIDCollectionEnabled"] = enabled;
    engine::Log::Info(std::string("Facebook: AdvertiserIDCollectionEnabled = ") +
                      TrueFalse(enabled));
    Store();
}

void LocalFacebookSdk::Init(const FacebookInitOptions& options) {
    state_["initialized"] = true;
    state_["init"] = {
        {"appId", options.appId},
        {"clientToken", options.clientToken ? "set" : "none"},
        {"cookie", options.cookie},
        {"logging", options.logging},
        {"status", options.status},
        {"xfbml", options.xfbml},
        {"frictionlessRequests", options.frictionlessRequests},
        {"authResponse", OptionalText(options.authResponse)},
        {"javascriptSdkLocale", options.javascriptSdkLocale},
        {"onHideApplication", static_cast<bool>(options.onHideApplication)},
        {"onInitComplete", static_cast<bool>(options.onInitComplete)},
    };
    engine::Log::Info("Facebook: Init " + state_["init"].dump() +
                      " (kept on this machine; nothing is sent)");
    Store();
    if (options.onInitComplete) {
        engine::MainThreadQueue::Instance().Post(options.onInitComplete);
    }
}

void LocalFacebookSdk::Store() {
    if (outbox_ != nullptr) {
        outbox_->SetValue(kStateKey, state_.dump());
    }
}

}  // namespace sdk
