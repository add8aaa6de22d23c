#pragma once

#include <exception>

namespace engine {

/// Where a task stands. Succeeded, Faulted and Canceled are final.
enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

/// Thrown by awaiting (or reading the result of) a canceled task. A task coroutine that
/// lets it escape ends canceled rather than faulted.
class TaskCanceled : public std::exception {
  public:
    /// "task canceled".
    const char* what() const noexcept override { return "task canceled"; }
};

}  // namespace engine
