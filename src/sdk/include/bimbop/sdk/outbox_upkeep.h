#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace sdk {

/// Where an outbox's upkeep (checkpoints of its write-ahead log, dropping the oldest events
/// past the limits) runs, so that it never delays the caller that appends.
enum class UpkeepRunner {
    /// A thread of the outbox's own.
    OwnThread,
    /// Whoever calls Outbox::Maintain: between frames where there are no threads, and tests.
    Caller,
};

/// Runs a pass on a thread of its own each time one is asked for; asks that come while a pass
/// runs are served by one more pass. A pass that returns true runs again after kFollowUp
/// unless asked for sooner. Request never waits for a pass.
class UpkeepThread {
  public:
    /// Starts the thread; `pass` runs on it, never on the callers of Request.
    explicit UpkeepThread(std::function<bool()> pass);
    /// How long after a pass that asked for it the next one runs.
    static constexpr std::chrono::milliseconds kFollowUp{10};
    /// Stops (see Stop).
    ~UpkeepThread();
    UpkeepThread(const UpkeepThread&) = delete;
    UpkeepThread& operator=(const UpkeepThread&) = delete;

    /// Asks for a pass; cheap when one is already asked for. Safe from any thread.
    void Request();
    /// Waits for a pass under way, then ends the thread; passes asked for are not run.
    /// Idempotent.
    void Stop();

  private:
    void Run();

    std::function<bool()> pass_;
    std::atomic<bool> requested_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sdk
