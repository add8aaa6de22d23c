#pragma once

#include "bimbop/sdk/amplitude_client.h"
#include "bimbop/sdk/call_log.h"

namespace sdk {

/// Records every call, with copies of its arguments, and sends nothing. It is its own default
/// instance. Operation names are the method names ("getInstance", "logEvent", ...); a null
/// event-property map is recorded as std::monostate, the price as double.
class RecordingAmplitude : public AmplitudeLibrary, public AmplitudeClient {
  public:
    AmplitudeClient& getInstance() override;
    void setLogging(bool enabled) override;
    void init(const std::string& apiKey) override;
    void setUserId(const std::string& userId) override;
    void setTrackingOptions(const FlagProperties& options) override;
    void clearUserProperties() override;
    void setUserProperties(const Properties& properties) override;
    void logEvent(const std::string& eventName, const Properties* eventProperties) override;
    /// Recorded as "logEvent" with the insert id as a third argument.
    void logEvent(const std::string& eventName, const Properties* eventProperties,
                  const std::string& insertId) override;
    void uploadEvents() override;
    void logRevenue(const std::string& productId, std::int32_t quantity, double price) override;

    /// The calls received.
    CallLog& Log() { return log_; }
    /// The calls received.
    const CallLog& Log() const { return log_; }

  private:
    CallLog log_;
};

}  // namespace sdk
