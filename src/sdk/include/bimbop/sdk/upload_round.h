#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "bimbop/sdk/http_transport.h"
#include "bimbop/sdk/outbox.h"
#include "bimbop/sdk/upload_protocol.h"

namespace sdk {

/// How a round of uploading ended.
enum class RoundOutcome {
    /// Nothing of the service is waiting any more.
    Emptied,
    /// The service answered "429 Too Many Requests": wait 30 s.
    RateLimited,
    /// A server error, no answer, a time-out, a refused key, or an outbox that could not keep
    /// its books: back off.
    Failed,
    /// The deadline came before the outbox was empty.
    OutOfTime,
};

/// What a round did.
struct RoundReport {
    /// How the round ended.
    RoundOutcome outcome = RoundOutcome::Emptied;
    /// Events the service accepted, now deleted from the outbox.
    std::size_t delivered = 0;
    /// Events deleted unsent: named invalid by a 400, or too large alone for a 413.
    std::size_t dropped = 0;
    /// Requests sent, answered or not.
    std::size_t requests = 0;
    /// The last answer, as "200", "503", "no answer: <reason>" ("" when nothing was sent).
    std::string lastAnswer;
};

/// Limits of one round.
struct RoundOptions {
    /// Each request's own time-out.
    std::chrono::milliseconds requestTimeout{10'000};
    /// No request starts after this, and none runs past it.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    /// When set and true, no further request starts (the round ends OutOfTime).
    const std::atomic<bool>* stop = nullptr;
};

/// Sends the service's waiting events, oldest first, request after request, until none is
/// left or an answer says to stop: 2xx deletes the request's events; 400 drops only the events
/// the answer names (logged) and sends the rest again; 413 halves the request, and drops a
/// single event that is still too large (logged); 429 and failures end the round and count an
/// attempt on the events that were in the request. When the outbox cannot delete what an
/// answer settled (a full disk, a write lock held elsewhere), or cannot hand over the events
/// it counts, the round ends Failed, so the caller backs off instead of sending them again at
/// once. An event always keeps its insert_id, and none is sent before an older one of the same
/// service. Runs on the calling thread.
RoundReport RunUploadRound(Outbox& outbox, const UploadProtocol& protocol, HttpTransport& transport,
                           const RoundOptions& options);

}  // namespace sdk
