#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

/// The product-analytics client's session rule. An event that comes more than the minimum time
/// between sessions after the previous event starts a new session, whose id is that event's
/// time in milliseconds since the epoch; any other event belongs to the session of the one
/// before. So a game that comes back from the background (or is started again) within the
/// minimum time goes on with its session, and one that comes back later starts the next.
class AmplitudeSession {
  public:
    /// The client's default minimum time between sessions: 5 minutes.
    static constexpr std::int64_t kDefaultMinTimeBetweenSessionsMs = 5 * 60 * 1000;

    /// The session of an event at `nowMs`, starting a new one when it is due.
    std::int64_t SessionOf(std::int64_t nowMs);
    /// The current session's id, 0 before the first event.
    std::int64_t SessionId() const { return sessionId_; }
    /// Sets the minimum time between sessions for later events; negative counts as 0.
    void SetMinTimeBetweenSessions(std::int64_t milliseconds);

    /// The session and its last event as text to keep across launches.
    std::string Stored() const;
    /// Goes on from a text that Stored gave; false (nothing changes) for any other text.
    bool Restore(std::string_view stored);

  private:
    std::int64_t minTimeBetweenSessionsMs_ = kDefaultMinTimeBetweenSessionsMs;
    std::int64_t sessionId_ = 0;
    std::int64_t lastEventMs_ = 0;
};

}  // namespace sdk
