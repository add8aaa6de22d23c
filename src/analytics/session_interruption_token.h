#pragma once

namespace vantrel::analytics {

/// A flag a tracker registers with the module: while any registered token is active, session
/// starts and ends count as interrupted.
class SessionInterruptionToken {
  public:
    explicit SessionInterruptionToken(bool active) : isActive(active) {}

    bool isActive;
};

}  // namespace vantrel::analytics
