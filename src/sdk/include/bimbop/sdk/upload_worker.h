#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "bimbop/sdk/http_transport.h"
#include "bimbop/sdk/outbox.h"
#include "bimbop/sdk/retry_schedule.h"
#include "bimbop/sdk/upload_protocol.h"
#include "bimbop/sdk/upload_round.h"

namespace sdk {

/// When and how long a client uploads.
struct UploadOptions {
    /// An upload starts once this many events wait...
    std::size_t batchThreshold = 30;
    /// ...or this long after the last one, or when asked.
    std::chrono::milliseconds interval{30'000};
    /// Each request's own time-out.
    std::chrono::milliseconds requestTimeout{10'000};
    /// At shutdown, uploading goes on for at most this long.
    std::chrono::milliseconds shutdownBound{2'000};
};

/// The wait before the next round after one that ended so: none after a round that emptied
/// the outbox (which also resets the schedule), 30 s after a rate limit, the schedule's next
/// back-off after a failure, none after one that ran out of time.
RetrySchedule::Duration WaitAfter(RoundOutcome outcome, RetrySchedule& schedule);

/// Uploads one service's outbox on a thread of its own, so that no caller ever waits for the
/// network: when enough events wait, at every interval and when asked, backing off after
/// failures. Its methods are safe from any thread and never block on the network.
class UploadWorker {
  public:
    /// Starts the thread. The outbox must outlive the worker. `verbose` logs every round.
    UploadWorker(Outbox& outbox, std::unique_ptr<UploadProtocol> protocol,
                 std::unique_ptr<HttpTransport> transport, UploadOptions options,
                 bool verbose = false, std::function<double()> jitter = {});
    /// Stops (see Stop).
    ~UploadWorker();
    UploadWorker(const UploadWorker&) = delete;
    UploadWorker& operator=(const UploadWorker&) = delete;

    /// Asks for a round now; one waiting for a back-off or a rate limit still waits.
    void RequestUpload();
    /// Tells the worker that an event was appended, so that it can start at the threshold.
    void NoteAppended();
    /// Starts the shutdown bound: the last uploads run until it ends. Returns at once.
    void BeginStop();
    /// BeginStop, then waits for the uploads until the bound ends and ends any exchange still
    /// under way and the thread; returns about the bound after BeginStop at the latest. What
    /// is left stays in the outbox. Idempotent.
    void Stop();
    /// Logs every round that sent something while true.
    void SetVerbose(bool verbose) { verbose_.store(verbose); }

  private:
    using SteadyClock = std::chrono::steady_clock;

    void Run();
    RoundReport SafeRound(const RoundOptions& options);
    void Apply(const RoundReport& report);

    Outbox& outbox_;
    std::unique_ptr<UploadProtocol> protocol_;
    std::unique_ptr<HttpTransport> transport_;
    UploadOptions options_;
    std::atomic<bool> verbose_;
    RetrySchedule schedule_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    bool requested_ = false;
    bool done_ = false;
    std::atomic<bool> stopping_{false};
    SteadyClock::time_point stopDeadline_;
    SteadyClock::time_point notBefore_;
    std::thread thread_;
};

}  // namespace sdk
