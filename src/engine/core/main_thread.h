#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

/// Work posted from any thread to run on the main thread at the start of the next frame.
/// Each runtime owns one and closes it when it goes.
class MainThreadQueue {
  public:
    /// The running runtime's queue, which the frame loop drains; main thread only.
    static MainThreadQueue& Instance();
    /// The running runtime's queue as a handle that stays valid after the runtime is gone:
    /// what a thread or task captures on the main thread to post to later.
    static std::shared_ptr<MainThreadQueue> Current();

    /// Safe from any thread; the action runs on the main thread, in posting order. Dropped
    /// (destroyed in the caller) once the queue is closed.
    void Post(std::function<void()> action);

    /// Drops what waits and every later post; called when the queue's runtime goes.
    void Close();

    /// Runs everything posted before the call; work posted while running waits for the
    /// next drain, so a continuation that posts again cannot stall the frame.
    void Drain();

    /// Number of actions waiting.
    std::size_t Pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    bool closed_ = false;
};

}  // namespace engine
