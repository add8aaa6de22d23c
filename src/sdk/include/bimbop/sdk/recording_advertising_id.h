#pragma once

#include <string>

#include "bimbop/sdk/advertising_id.h"
#include "bimbop/sdk/call_log.h"

namespace sdk {

/// Records every request and answers as it is told. By default it behaves like the desktop
/// platform (the request cannot be made). AnswerAtOnce makes later requests answer inside the
/// call; AnswerLater keeps the callback until Answer is called.
class RecordingAdvertisingIdRequest : public AdvertisingIdRequest {
  public:
    bool RequestAdvertisingIdentifier(Callback callback) override;

    /// Makes later requests fail to start, as on the desktop; the default.
    void CannotRequest() { mode_ = Mode::Cannot; }
    /// Makes later requests answer with these values inside the call.
    void AnswerAtOnce(std::string advertisingId, bool trackingEnabled, std::string error);
    /// Makes later requests keep their callback until Answer.
    void AnswerLater() { mode_ = Mode::Later; }
    /// Answers the request that is waiting; returns false when none is.
    bool Answer(const std::string& advertisingId, bool trackingEnabled, const std::string& error);
    /// Whether a request waits for Answer.
    bool IsWaiting() const { return static_cast<bool>(waiting_); }

    /// The requests received, as "RequestAdvertisingIdentifier" calls.
    CallLog& Log() { return log_; }
    /// The requests received, as "RequestAdvertisingIdentifier" calls.
    const CallLog& Log() const { return log_; }

  private:
    enum class Mode { Cannot, AtOnce, Later };

    CallLog log_;
    Mode mode_ = Mode::Cannot;
    std::string advertisingId_;
    bool trackingEnabled_ = false;
    std::string error_;
    Callback waiting_;
};

}  // namespace sdk
