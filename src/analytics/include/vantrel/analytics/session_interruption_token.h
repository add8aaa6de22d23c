#pragma once

namespace vantrel::analytics {

/// A flag a tracker registers with the module: while any registered token is active, session
/// starts and ends count as interrupted.
class SessionInterruptionToken {
  public:
    /// Starts active or not.
    explicit SessionInterruptionToken(bool active) : isActive(active) {}

    /// Read at every session start and end; main thread only.
    bool isActive;
};

}  // namespace vantrel::analytics
