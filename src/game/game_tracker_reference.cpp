/*
 * Looks the tracker up afresh on each Get, so the reference holds no pointer that could go stale.
 */
#include "game/game_tracker_reference.h"

#include <utility>

namespace bimbop {

GameTrackerReference::GameTrackerReference(std::string resourcePath)
    : resourcePath_(std::move(resourcePath)) {}

std::string_view GameTrackerReference::AssetName() const {
    const std::string_view path = resourcePath_;
    const auto slash = path.find_last_of('/');
    // "Analytics/Trackers/TrackerData" gives "TrackerData"; a path without a slash is its own
    // name.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

TrackerData* GameTrackerReference::Get() const {
    return resourcePath_.empty() ? nullptr : TrackerData::FindBound(AssetName());
}

}  // namespace bimbop
