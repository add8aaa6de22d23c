#pragma once

#include <string>

#include "sdk/advertising_id.h"
#include "sdk/call_log.h"

namespace sdk {

/// Records every request and answers as it is told. By default it behaves like the desktop
/// platform (the request cannot be made). AnswerAtOnce makes later requests answer inside the
/// call; AnswerLater keeps the callback until Answer is called.
class RecordingAdvertisingIdRequest : public AdvertisingIdRequest {
  public:
    bool RequestAdvertisingIdentifier(Callback callback) override;

    void CannotRequest() { mode_ = Mode::Cannot; }
    void AnswerAtOnce(std::string advertisingId, bool trackingEnabled, std::string error);
    void AnswerLater() { mode_ = Mode::Later; }
    /// Answers the request that is waiting; returns false when none is.
    bool Answer(const std::string& advertisingId, bool trackingEnabled, const std::string& error);
    bool IsWaiting() const { return static_cast<bool>(waiting_); }

    CallLog& Log() { return log_; }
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
