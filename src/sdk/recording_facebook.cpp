#include "bimbop/sdk/recording_facebook.h"

namespace sdk {

namespace {

// An empty optional becomes the default argument, none, while one holding "" is recorded as empty
// text.
RecordedArgument Optional(const std::optional<std::string>& text) {
    return text ? RecordedArgument(*text) : RecordedArgument();
}

}  // namespace

void RecordingFacebook::setAutoLogAppEventsEnabled(bool enabled) {
    log_.Add("setAutoLogAppEventsEnabled", {enabled});
}

void RecordingFacebook::setAdvertiserIDCollectionEnabled(bool enabled) {
    log_.Add("setAdvertiserIDCollectionEnabled", {enabled});
}

void RecordingFacebook::Init(const FacebookInitOptions& options) {
    // The order is the record's format: readers find an argument by its position.
    log_.Add("Init", {options.appId, Optional(options.clientToken), options.cookie, options.logging,
                      options.status, options.xfbml, options.frictionlessRequests,
                      Optional(options.authResponse), options.javascriptSdkLocale,
                      static_cast<bool>(options.onHideApplication),
                      static_cast<bool>(options.onInitComplete)});
}

}  // namespace sdk
