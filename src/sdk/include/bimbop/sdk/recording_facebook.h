#pragma once

#include "bimbop/sdk/call_log.h"
#include "bimbop/sdk/facebook_sdk.h"

namespace sdk {

/// Records every call and initialises nothing. `Init` is recorded with its arguments in
/// declaration order (none for an empty optional; the two callbacks as whether they are set).
class RecordingFacebook : public FacebookSdk {
  public:
    void setAutoLogAppEventsEnabled(bool enabled) override;
    void setAdvertiserIDCollectionEnabled(bool enabled) override;
    void Init(const FacebookInitOptions& options) override;

    /// The calls received.
    CallLog& Log() { return log_; }
    /// The calls received.
    const CallLog& Log() const { return log_; }

  private:
    CallLog log_;
};

}  // namespace sdk
