/*
 * Groups events into sessions by the gap between them, with the start time in milliseconds serving
 * as the session's id. Stored and Restore carry the id and last event time through JSON, so a
 * session can continue from saved text.
 */
#include "bimbop/sdk/amplitude_session.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace sdk {

std::int64_t AmplitudeSession::SessionOf(std::int64_t nowMs) {
    // A clock set back (a corrected system time) is no reason for a new session.
    if (sessionId_ == 0 || nowMs - lastEventMs_ > minTimeBetweenSessionsMs_) {
        sessionId_ = nowMs;
    }
    lastEventMs_ = nowMs;
    return sessionId_;
}

void AmplitudeSession::SetMinTimeBetweenSessions(std::int64_t milliseconds) {
    minTimeBetweenSessionsMs_ = std::max<std::int64_t>(milliseconds, 0);
}

std::string AmplitudeSession::Stored() const {
    return nlohmann::json{{"session_id", sessionId_}, {"last_event_time", lastEventMs_}}.dump();
}

bool AmplitudeSession::Restore(std::string_view stored) {
    const auto json = nlohmann::json::parse(stored, nullptr, false);
    if (!json.is_object()) {
        return false;
    }
    const auto session = json.find("session_id");
    const auto last = json.find("last_event_time");
    // An id of 0 means no session yet, so it is refused. Everything is checked before either field
    // is assigned, so a failed restore changes nothing.
    if (session == json.end() || last == json.end() || !session->is_number_integer() ||
        !last->is_number_integer() || session->get<std::int64_t>() <= 0) {
        return false;
    }
    sessionId_ = session->get<std::int64_t>();
    lastEventMs_ = last->get<std::int64_t>();
    return true;
}

}  // namespace sdk
