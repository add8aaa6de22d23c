#pragma once

#include <set>
#include <string>
#include <string_view>

#include "bimbop/sdk/call_log.h"
#include "sdk/advertising.h"

namespace sdk {

/// Records every call and shows adverts as it is told: placements are unready until SetReady,
/// and a shown advert of a ready placement ends with the scripted next result (Finished until
/// told otherwise); one of an unready placement fails. Results are posted to the main thread
/// queue like the real SDK's. Calls are recorded as "Initialize" (game id), "IsReady"
/// (placement; repeated polls of one placement kept once, counted) and "Show" (placement,
/// then the result's name).
class RecordingAdvertising : public AdvertisingSdk {
  public:
    void Initialize(std::string_view gameId) override;
    bool IsReady(std::string_view placementId) const override;
    void Show(std::string_view placementId, ShowOptions options) override;

    void SetReady(std::string_view placementId, bool ready);
    /// The result of every later advert of a ready placement.
    void SetNextResult(ShowResult result) { nextResult_ = result; }

    CallLog& Log() { return log_; }
    const CallLog& Log() const { return log_; }

  private:
    // IsReady is a query, yet it is recorded too.
    mutable CallLog log_;
    std::set<std::string, std::less<>> ready_;
    ShowResult nextResult_ = ShowResult::Finished;
};

}  // namespace sdk
