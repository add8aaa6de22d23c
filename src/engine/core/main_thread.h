#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// Work posted from any thread to run on the main thread at the start of the next frame.
class MainThreadQueue {
  public:
    /// The process-wide queue that the frame loop drains.
    static MainThreadQueue& Instance();

    /// Safe from any thread; the action runs on the main thread, in posting order.
    void Post(std::function<void()> action);

    /// Runs everything posted before the call; work posted while running waits for the
    /// next drain, so a continuation that posts again cannot stall the frame.
    void Drain();

    /// Number of actions waiting.
    std::size_t Pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace engine
