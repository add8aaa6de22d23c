/*
 * Logs each advertising-id request, then refuses it, answers it inside the call or holds its
 * callback, as the mode set beforehand says.
 */
#include "bimbop/sdk/recording_advertising_id.h"

#include <utility>

namespace sdk {

bool RecordingAdvertisingIdRequest::RequestAdvertisingIdentifier(Callback callback) {
    log_.Add("RequestAdvertisingIdentifier");
    switch (mode_) {
        case Mode::Cannot:
            return false;
        case Mode::AtOnce:
            callback(advertisingId_, trackingEnabled_, error_);
            return true;
        case Mode::Later:
            // One callback is held at a time: a second request before Answer replaces the first,
            // which then gets no answer.
            waiting_ = std::move(callback);
            return true;
    }
    return false;
}

// The values stay for every later request in this mode; a callback already waiting is not answered
// by this.
void RecordingAdvertisingIdRequest::AnswerAtOnce(std::string advertisingId, bool trackingEnabled,
                                                 std::string error) {
    mode_ = Mode::AtOnce;
    advertisingId_ = std::move(advertisingId);
    trackingEnabled_ = trackingEnabled;
    error_ = std::move(error);
}

bool RecordingAdvertisingIdRequest::Answer(const std::string& advertisingId, bool trackingEnabled,
                                           const std::string& error) {
    if (!waiting_) {
        return false;
    }
    // The callback is released before it runs, so the request answers once even if the
    // callback asks again.
    Callback callback = std::exchange(waiting_, nullptr);
    callback(advertisingId, trackingEnabled, error);
    return true;
}

}  // namespace sdk
