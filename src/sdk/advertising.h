#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sdk {

/// How a shown advert ended.
enum class ShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };

/// "Failed", "Skipped" or "Finished"; a value outside the enumeration gives its number.
std::string ShowResultName(ShowResult result);

/// The options of one show request.
struct ShowOptions {
    /// Called once with the outcome of the advert, on the main thread, never inside Show.
    std::function<void(ShowResult)> resultCallback;
};

/// The rewarded-video advertising SDK. Main thread only.
class AdvertisingSdk {
  public:
    virtual ~AdvertisingSdk() = default;
    /// Starts the SDK for the game with this identifier; call once, before the other calls.
    virtual void Initialize(std::string_view gameId) = 0;
    /// Whether an advert of the placement can be shown now.
    virtual bool IsReady(std::string_view placementId) const = 0;
    /// Shows an advert of the placement. The result callback runs exactly once, posted to the
    /// main thread queue (engine::MainThreadQueue): Failed when nothing could be shown.
    virtual void Show(std::string_view placementId, ShowOptions options) = 0;
};

}  // namespace sdk
