/*
 * Stands in for an advertising SDK by logging calls and answering from a set of ready placements
 * and a scripted result.
 */
#include "sdk/recording_advertising.h"

#include <utility>

#include "engine/core/main_thread.h"

namespace sdk {

void RecordingAdvertising::Initialize(std::string_view gameId) {
    log_.Add("Initialize", {std::string(gameId)});
}

bool RecordingAdvertising::IsReady(std::string_view placementId) const {
    log_.AddQuery("IsReady", {std::string(placementId)});
    return ready_.contains(placementId);
}

void RecordingAdvertising::Show(std::string_view placementId, ShowOptions options) {
    // The result is settled now, not when the callback runs, so a later SetReady or SetNextResult
    // does not change an advert already shown.
    const ShowResult result = ready_.contains(placementId) ? nextResult_ : ShowResult::Failed;
    log_.Add("Show", {std::string(placementId), ShowResultName(result)});
    if (options.resultCallback) {
        // Posted rather than called, so the callback never runs inside Show.
        engine::MainThreadQueue::Instance().Post(
            [callback = std::move(options.resultCallback), result] { callback(result); });
    }
}

void RecordingAdvertising::SetReady(std::string_view placementId, bool ready) {
    if (ready) {
        ready_.emplace(placementId);
    } else if (const auto found = ready_.find(placementId); found != ready_.end()) {
        ready_.erase(found);
    }
}

}  // namespace sdk
