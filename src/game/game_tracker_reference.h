#pragma once

#include <string>
#include <string_view>

#include "game/tracker_data.h"

namespace bimbop {

/// A scene field that names a game tracker asset by its resources path
/// ("Analytics/Trackers/TrackerData"). It resolves, at each use, to the tracker object that
/// the analytics module loaded from the settings' trackers list and bound under that asset's
/// name, so the scene and the module share one tracker.
class GameTrackerReference {
  public:
    GameTrackerReference() = default;
    explicit GameTrackerReference(std::string resourcePath);

    /// The resources path as the scene wrote it; empty for none.
    const std::string& ResourcePath() const { return resourcePath_; }
    /// The last part of the resources path, which the module names the tracker by.
    std::string_view AssetName() const;
    /// The bound tracker, or null when none is named or the module has not bound it.
    TrackerData* Get() const;

  private:
    std::string resourcePath_;
};

}  // namespace bimbop
