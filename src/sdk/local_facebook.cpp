/*
 * Keeps the Facebook settings as one JSON object, logs each change and sends nothing. The setters
 * and Init update that object first and then call Store, which writes all of it under a single
 * outbox key.
 */
#include "bimbop/sdk/local_facebook.h"

#include "bimbop/engine/log/log.h"
#include "engine/core/main_thread.h"
#include "sdk/facebook_init_description.h"

namespace sdk {

namespace {

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

// Each flag starts false, and no earlier stored state is read back here.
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
    // The second argument tells only whether a client token is present.
    state_["init"] = DescribeInitOptions(options, options.clientToken ? "set" : "none");
    engine::Log::Info("Facebook: Init " + state_["init"].dump() +
                      " (kept on this machine; nothing is sent)");
    Store();
    // Queued after Store, so the write has been tried before the callback is posted; an empty
    // callback is skipped.
    if (options.onInitComplete) {
        engine::MainThreadQueue::Instance().Post(options.onInitComplete);
    }
}

void LocalFacebookSdk::Store() {
    // With a null outbox the state lives only in memory.
    if (outbox_ != nullptr) {
        outbox_->SetValue(kStateKey, state_.dump());
    }
}

}  // namespace sdk
