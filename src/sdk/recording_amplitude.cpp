/*
 * Turns each Amplitude call into one log entry, named after the method and holding its arguments
 * in the order given, and sends nothing.
 */
#include "bimbop/sdk/recording_amplitude.h"

namespace sdk {

// Returns this same object, so calls made through the result land in the same log.
AmplitudeClient& RecordingAmplitude::getInstance() {
    log_.Add("getInstance");
    return *this;
}

void RecordingAmplitude::setLogging(bool enabled) {
    log_.Add("setLogging", {enabled});
}

void RecordingAmplitude::init(const std::string& apiKey) {
    log_.Add("init", {apiKey});
}

void RecordingAmplitude::setUserId(const std::string& userId) {
    log_.Add("setUserId", {userId});
}

void RecordingAmplitude::setTrackingOptions(const FlagProperties& options) {
    log_.Add("setTrackingOptions", {options});
}

void RecordingAmplitude::clearUserProperties() {
    log_.Add("clearUserProperties");
}

void RecordingAmplitude::setUserProperties(const Properties& properties) {
    log_.Add("setUserProperties", {properties});
}

void RecordingAmplitude::logEvent(const std::string& eventName, const Properties* eventProperties) {
    // A null pointer is logged as a default-constructed argument, not left out, so the entry has
    // two arguments either way.
    RecordedArgument properties;
    if (eventProperties != nullptr) {
        properties = *eventProperties;
    }
    log_.Add("logEvent", {eventName, std::move(properties)});
}

// Logged under the same name as the shorter overload; the third argument, the insert id, tells the
// two apart.
void RecordingAmplitude::logEvent(const std::string& eventName, const Properties* eventProperties,
                                  const std::string& insertId) {
    RecordedArgument properties;
    if (eventProperties != nullptr) {
        properties = *eventProperties;
    }
    log_.Add("logEvent", {eventName, std::move(properties), insertId});
}

void RecordingAmplitude::uploadEvents() {
    log_.Add("uploadEvents");
}

void RecordingAmplitude::logRevenue(const std::string& productId, std::int32_t quantity,
                                    double price) {
    // The quantity is widened to 64 bits without loss, so a check of the log has to look for a
    // 64-bit integer.
    log_.Add("logRevenue", {productId, std::int64_t{quantity}, price});
}

}  // namespace sdk
