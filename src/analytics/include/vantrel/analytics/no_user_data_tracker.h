#pragma once

#include <string_view>

#include "vantrel/analytics/scriptable_tracker.h"
#include "vantrel/analytics/user_data.h"

namespace vantrel::analytics {

/// A complete tracker for event sources without user data, and a base for such trackers.
/// Its record, stored under "NO_USER_DATA", holds only its key.
class NoUserDataScriptableTracker : public AScriptableTrackerT<EmptyUserData> {
  public:
    /// The stored-settings key of the record.
    static constexpr std::string_view STORAGE_KEY = "NO_USER_DATA";

    std::string_view storageKey() const override { return STORAGE_KEY; }

    /// Sends an event through the tracker (held back while no session is open).
    using AScriptableTrackerT::TrackEvent;

  protected:
    void Initialize() override {}
};

}  // namespace vantrel::analytics
