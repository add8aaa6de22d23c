#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "bimbop/engine/task/task_status.h"

namespace engine {
class MainThreadQueue;
}

namespace engine::task_detail {

/// Work to run once a task has ended: resuming an awaiting coroutine or a callback.
using Continuation = std::function<void()>;

/// The shared core of one task, apart from its value. Finishing is safe from any thread;
/// continuations always run from the main thread queue, never inside the finishing call.
class TaskStateBase {
  public:
    /// Takes the running runtime's main-thread queue, so a task ended from another thread
    /// after that runtime is gone drops its continuations instead of posting to a dead queue.
    TaskStateBase();
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    /// Logs a failure that nobody awaited or inspected.
    ~TaskStateBase();

    /// Where the task stands now; safe from any thread.
    TaskStatus Status() const;
    /// The failure of a faulted task, else null; counts as observing the failure.
    std::exception_ptr Exception() const;
    /// Throws the failure of a faulted task or TaskCanceled for a canceled one; throws
    /// std::logic_error naming `operation` while the task is pending.
    void ThrowIfNotSucceeded(const char* operation) const;

    /// Ends a pending task faulted with `exception`; false when it had ended already.
    bool TryFault(std::exception_ptr exception);
    /// Ends a pending task canceled; false when it had ended already.
    bool TryCancel();
    /// Ends the task canceled when the exception being handled is TaskCanceled, else
    /// faulted with it; call only inside a catch block.
    void TryFailWithCurrentException();

    /// Runs `continuation` from the main thread queue once the task has ended (posted at
    /// once when it has ended already). Dropped, and so destroyed, when the task can never
    /// end because its producer is gone.
    void AddContinuation(Continuation continuation);

    /// Called when the producer is gone without ending the task: it will stay pending, so
    /// its continuations are destroyed here (which destroys the coroutines that wait on it).
    void Abandon();

  protected:
    /// Ends a pending task as `status` after `store` has put the outcome in place, under the
    /// lock, and posts its continuations; false, with `store` not called, when it had ended.
    template <typename Store>
    bool TryFinish(TaskStatus status, Store&& store) {
        std::vector<Continuation> ready;
        {
            std::lock_guard lock(mutex_);
            if (status_ != TaskStatus::Pending) {
                return false;
            }
            store();
            status_ = status;
            ready.swap(continuations_);
        }
        PostAll(ready);
        return true;
    }

  private:
    void PostAll(std::vector<Continuation>& continuations);

    const std::shared_ptr<MainThreadQueue> queue_;
    mutable std::mutex mutex_;
    TaskStatus status_ = TaskStatus::Pending;
    bool abandoned_ = false;
    mutable bool observed_ = false;
    std::exception_ptr exception_;
    std::vector<Continuation> continuations_;
};

/// A task's state with room for its value (nothing for void).
template <typename T>
class TaskState : public TaskStateBase {
  public:
    /// How the value is kept: T, or std::monostate for void.
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    /// Ends a pending task succeeded with a value made from `args` (none for void); false
    /// when it had ended already.
    template <typename... Args>
    bool TrySucceed(Args&&... args) {
        return TryFinish(TaskStatus::Succeeded,
                         [&] { value_.emplace(std::forward<Args>(args)...); });
    }

    /// The value; only after the task has succeeded.
    const Stored& Value() const { return *value_; }

  private:
    std::optional<Stored> value_;
};

/// The one party that can end a task. Abandons the task when destroyed before ending it.
template <typename T>
class TaskProducer {
  public:
    TaskProducer() : state_(std::make_shared<TaskState<T>>()) {}
    TaskProducer(const TaskProducer&) = delete;
    TaskProducer& operator=(const TaskProducer&) = delete;
    ~TaskProducer() { state_->Abandon(); }

    /// The state of the task this producer ends.
    const std::shared_ptr<TaskState<T>>& State() const { return state_; }

  private:
    std::shared_ptr<TaskState<T>> state_;
};

/// Owns a coroutine frame suspended on a task: destroys it unless it was resumed.
class SuspendedCoroutine {
  public:
    /// Takes ownership of the suspended frame `handle`.
    explicit SuspendedCoroutine(std::coroutine_handle<> handle) : handle_(handle) {}
    SuspendedCoroutine(const SuspendedCoroutine&) = delete;
    SuspendedCoroutine& operator=(const SuspendedCoroutine&) = delete;
    ~SuspendedCoroutine();

    /// Hands the frame back to the running coroutine; call at most once.
    void Resume();

  private:
    std::coroutine_handle<> handle_;
};

}  // namespace engine::task_detail
