#include "bimbop/sdk/upload_worker.h"

#include <cstdio>
#include <utility>

#include "bimbop/engine/log/log.h"

namespace sdk {

RetrySchedule::Duration WaitAfter(RoundOutcome outcome, RetrySchedule& schedule) {
    switch (outcome) {
        case RoundOutcome::Emptied:
            schedule.Reset();
            return RetrySchedule::Duration::zero();
        case RoundOutcome::RateLimited:
            // The schedule is left untouched: a rate limit neither lengthens nor ends the current
            // run of failures.
            return RetrySchedule::kRateLimitWait;
        case RoundOutcome::Failed:
            return schedule.NextAfterFailure();
        case RoundOutcome::OutOfTime:
            return RetrySchedule::Duration::zero();
    }
    return RetrySchedule::Duration::zero();
}

UploadWorker::UploadWorker(Outbox& outbox, std::unique_ptr<UploadProtocol> protocol,
                           std::unique_ptr<HttpTransport> transport, UploadOptions options,
                           bool verbose, std::function<double()> jitter)
    : outbox_(outbox),
      protocol_(std::move(protocol)),
      transport_(std::move(transport)),
      options_(options),
      verbose_(verbose),
      schedule_(std::move(jitter)),
      notBefore_(SteadyClock::now()) {
    // Started in the body, once the other members are built, because Run uses them right away.
    thread_ = std::thread([this] { Run(); });
}

UploadWorker::~UploadWorker() {
    Stop();
}

void UploadWorker::RequestUpload() {
    {
        const std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wake_.notify_one();
}

void UploadWorker::NoteAppended() {
    if (outbox_.Count(protocol_->Service()) >= options_.batchThreshold) {
        // Taking the lock orders this with the thread's own check of the count, so that the
        // wake-up cannot fall between its check and its wait.
        { const std::lock_guard lock(mutex_); }
        wake_.notify_one();
    }
}

void UploadWorker::BeginStop() {
    const std::lock_guard lock(mutex_);
    // Only the first call sets the deadline: with a bound of 2 s, a Stop that comes 1.5 s after
    // BeginStop waits 0.5 s at most before cancelling.
    if (!stopping_.load()) {
        stopDeadline_ = SteadyClock::now() + options_.shutdownBound;
        stopping_.store(true);
        wake_.notify_one();
    }
}

void UploadWorker::Stop() {
    // After an earlier Stop the thread is already joined, so the destructor's call ends here.
    if (!thread_.joinable()) {
        return;
    }
    BeginStop();
    std::unique_lock lock(mutex_);
    finished_.wait_until(lock, stopDeadline_, [this] { return done_; });
    // Run needs the mutex to finish, so holding it during the join would deadlock.
    lock.unlock();
    // Past the bound an exchange may still be waiting for a server that does not answer.
    transport_->Cancel();
    thread_.join();
}

RoundReport UploadWorker::SafeRound(const RoundOptions& options) {
    // An exception leaving the thread's function would end the process; a std::exception becomes a
    // Failed report instead, and the usual back-off follows.
    try {
        return RunUploadRound(outbox_, *protocol_, *transport_, options);
    } catch (const std::exception& error) {
        engine::Log::Error("Upload: the " + std::string(protocol_->Service()) +
                           " upload failed: " + error.what());
        return {RoundOutcome::Failed, 0, 0, 0, error.what()};
    }
}

void UploadWorker::Apply(const RoundReport& report) {
    const auto wait = WaitAfter(report.outcome, schedule_);
    // Counted from the end of the round, so a slow request does not eat into the wait.
    notBefore_ = SteadyClock::now() + wait;
    const std::string service(protocol_->Service());
    if (report.outcome == RoundOutcome::Failed || report.outcome == RoundOutcome::RateLimited) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", wait.count() / 1000.0);
        engine::Log::Warning("Upload: the " + service + " upload got " + report.lastAnswer + "; " +
                             std::to_string(outbox_.Count(service)) +
                             " events wait, next attempt in " + seconds + " s");
    } else if (verbose_.load() && report.requests > 0) {
        engine::Log::Info("Upload: " + service + " delivered " + std::to_string(report.delivered) +
                          " events, dropped " + std::to_string(report.dropped) + ", in " +
                          std::to_string(report.requests) + " requests");
    }
}

void UploadWorker::Run() {
    const std::string service(protocol_->Service());
    std::unique_lock lock(mutex_);
    auto nextInterval = SteadyClock::now() + options_.interval;
    while (!stopping_.load()) {
        const auto now = SteadyClock::now();
        const bool due =
            requested_ || now >= nextInterval || outbox_.Count(service) >= options_.batchThreshold;
        if (due && now >= notBefore_) {
            // Cleared before the lock is released, so that a request made during the round stays
            // set and leads to another one.
            requested_ = false;
            lock.unlock();
            RoundOptions round;
            round.requestTimeout = options_.requestTimeout;
            round.stop = &stopping_;
            const RoundReport report = SafeRound(round);
            lock.lock();
            Apply(report);
            nextInterval = SteadyClock::now() + options_.interval;
            continue;
        }
        // A due round that is held back sleeps until notBefore_; otherwise the later of interval
        // and wait decides. An early wake-up only leads to another check.
        wake_.wait_until(lock, due ? notBefore_ : std::max(nextInterval, notBefore_));
    }
    // The last round, bounded: nothing waits beyond the shutdown bound, and a back-off in
    // force is respected (the events stay for the next launch). It reads the file, so it also
    // finds events that other processes added.
    if (SteadyClock::now() >= notBefore_) {
        lock.unlock();
        // The stop flag is left out here: stopping_ is already true and would end this round
        // before its first request.
        RoundOptions round;
        round.requestTimeout = options_.requestTimeout;
        round.deadline = stopDeadline_;
        Apply(SafeRound(round));
        lock.lock();
    }
    // Set under the lock, so that Stop cannot miss the change between its check and its wait.
    done_ = true;
    finished_.notify_all();
}

}  // namespace sdk
