#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "bimbop/engine/task/task.h"

namespace engine {

namespace task_detail {

/// What every completion source offers, whatever its value type.
template <typename T>
class TaskSourceBase {
  public:
    TaskSourceBase() = default;
    TaskSourceBase(const TaskSourceBase&) = delete;
    TaskSourceBase& operator=(const TaskSourceBase&) = delete;

    /// The task this source ends; every call returns a copy of the same task.
    engine::Task<T> Task() const { return TaskAccess::Make(producer_.State()); }

    /// Ends the task faulted; throws std::logic_error when it has ended already and
    /// std::invalid_argument for a null exception.
    void SetException(std::exception_ptr exception) {
        Require(TrySetException(std::move(exception)), "SetException");
    }
    /// As SetException, but returns false instead of throwing when the task has ended.
    bool TrySetException(std::exception_ptr exception) {
        if (!exception) {
            throw std::invalid_argument("TaskSource::SetException: null exception");
        }
        return producer_.State()->TryFault(std::move(exception));
    }

    /// Ends the task canceled; throws std::logic_error when it has ended already.
    void SetCanceled() { Require(TrySetCanceled(), "SetCanceled"); }
    /// As SetCanceled, but returns false instead of throwing when the task has ended.
    bool TrySetCanceled() { return producer_.State()->TryCancel(); }

  protected:
    ~TaskSourceBase() = default;

    /// Throws std::logic_error naming `operation` when the task had already ended.
    static void Require(bool ended_now, const char* operation) {
        if (!ended_now) {
            throw std::logic_error(std::string("TaskSource::") + operation +
                                   ": task already completed");
        }
    }

    /// The shared state the task's awaiters read.
    const std::shared_ptr<TaskState<T>>& State() const { return producer_.State(); }

  private:
    TaskProducer<T> producer_;
};

}  // namespace task_detail

/// The producing side of a Task: ends it once, from any thread. Neither copyable nor
/// movable. Destroying a source that has not ended its task leaves the task pending for
/// good and destroys the coroutines waiting on it (on the destroying thread, so destroy
/// sources on the main thread or after ending them).
template <typename T>
class TaskSource : public task_detail::TaskSourceBase<T> {
  public:
    /// Ends the task with `value`; throws std::logic_error when it has ended already.
    void SetCompleted(T value) { this->Require(TrySetCompleted(std::move(value)), "SetCompleted"); }
    /// As SetCompleted, but returns false instead of throwing when the task has ended.
    bool TrySetCompleted(T value) { return this->State()->TrySucceed(std::move(value)); }
};

/// The producing side of a Task<void>; see TaskSource<T>.
template <>
class TaskSource<void> : public task_detail::TaskSourceBase<void> {
  public:
    /// Ends the task successfully; throws std::logic_error when it has ended already.
    void SetCompleted() { Require(TrySetCompleted(), "SetCompleted"); }
    /// As SetCompleted, but returns false instead of throwing when the task has ended.
    bool TrySetCompleted() { return State()->TrySucceed(); }
};

}  // namespace engine
