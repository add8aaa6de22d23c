#pragma once

#include <exception>
#include <string>
#include <vector>

#include "bimbop/engine/task/task.h"
#include "bimbop/engine/task/task_source.h"

namespace vantrel::analytics {

/// Several failures that ended one task together.
class AggregateTaskFailure : public std::exception {
  public:
    /// Throws std::invalid_argument when `failures` is empty or holds a null pointer.
    explicit AggregateTaskFailure(std::vector<std::exception_ptr> failures);
    /// The count of failures and the first one's text; valid while the object lives.
    const char* what() const noexcept override { return message_.c_str(); }
    /// The failures, in the order given; none is null.
    const std::vector<std::exception_ptr>& Failures() const { return failures_; }

  private:
    std::vector<std::exception_ptr> failures_;
    std::string message_;
};

/// The module's completion source of a task with a boolean result (true on completion).
/// The Set operations throw std::logic_error when the task has ended already; the Try forms
/// return false instead. Neither copyable nor movable.
class TaskCompletionSource {
  public:
    /// The task this source ends; every call gives the same task.
    engine::Task<bool> task() const { return m_taskCompletion.Task(); }
    /// The same task as task().
    engine::Task<bool> Task() const { return m_taskCompletion.Task(); }

    /// Ends the task with true.
    void SetCompleted() { m_taskCompletion.SetCompleted(true); }
    /// Ends the task with true; false when it has ended already.
    bool TrySetCompleted() { return m_taskCompletion.TrySetCompleted(true); }

    /// Throws std::invalid_argument for a null exception.
    void SetException(std::exception_ptr exception);
    /// Ends the task with an AggregateTaskFailure of the failures.
    void SetException(std::vector<std::exception_ptr> exceptions);
    /// Ends the task faulted; false when it has ended already. Throws std::invalid_argument
    /// for a null exception.
    bool TrySetException(std::exception_ptr exception);
    /// As SetException of a list, but false when the task has ended already. Throws
    /// std::invalid_argument for an empty list or a null entry.
    bool TrySetException(std::vector<std::exception_ptr> exceptions);

    /// Ends the task canceled.
    void SetCanceled() { m_taskCompletion.SetCanceled(); }
    /// Ends the task canceled; false when it has ended already.
    bool TrySetCanceled() { return m_taskCompletion.TrySetCanceled(); }

  private:
    engine::TaskSource<bool> m_taskCompletion;
};

}  // namespace vantrel::analytics
