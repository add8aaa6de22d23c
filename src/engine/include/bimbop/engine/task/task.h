#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "bimbop/engine/task/task_state.h"
#include "bimbop/engine/task/task_status.h"

namespace engine {

namespace task_detail {
struct TaskAccess;
template <typename T>
class TaskPromise;
}  // namespace task_detail

/// The outcome of asynchronous work, shared by every copy: a value (none for void), a
/// failure or a cancellation. Made by a TaskSource or by a coroutine that returns
/// Task<T>.
///
/// A task coroutine starts eagerly: it runs inside the call up to its first co_await of a
/// task that has not ended. Awaiting a task that has ended continues at once; otherwise the
/// coroutine resumes from the main thread queue (engine::MainThreadQueue) at the next drain,
/// never inside the call that ends the task. co_await returns a copy of the value, rethrows
/// the failure, or throws TaskCanceled. Task coroutines can await only tasks.
///
/// Ownership: dropping a Task does not stop its coroutine. A suspended coroutine is owned by
/// the task it awaits; once that task can never end (its source or coroutine is gone
/// unfinished) the waiting coroutine is destroyed without resuming, and so on up the chain.
/// A failure that nobody awaits or inspects is logged when its last Task copy goes.
template <typename T>
class Task {
  public:
    /// Makes a function returning Task<T> a task coroutine.
    using promise_type = task_detail::TaskPromise<T>;
    /// What Result() gives: a const reference to the value, or void.
    using ResultReference = typename std::conditional_t<std::is_void_v<T>, std::type_identity<void>,
                                                        std::add_lvalue_reference<const T>>::type;

    /// Where the task stands now; another thread may end it right after.
    TaskStatus Status() const { return state_->Status(); }
    /// True once the task has ended in any way: succeeded, faulted or canceled.
    bool IsCompleted() const { return Status() != TaskStatus::Pending; }
    /// True once the task has succeeded.
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
    /// True once the task has failed; Exception() gives the failure.
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    /// True once the task has been canceled.
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }

    /// The failure of a faulted task, else null.
    std::exception_ptr Exception() const { return state_->Exception(); }

    /// The value of a succeeded task; rethrows a failure, throws TaskCanceled when canceled
    /// and std::logic_error while pending (it never waits).
    ResultReference Result() const {
        state_->ThrowIfNotSucceeded("Task::Result");
        if constexpr (!std::is_void_v<T>) {
            return state_->Value();
        }
    }

    /// Calls `callback` with this task from the main thread queue once it has ended (at the
    /// next drain when it has ended already). The returned task ends when the callback
    /// returns, faulted if it throws. Never called when this task can no longer end.
    Task<void> ContinueWith(std::function<void(const Task&)> callback) const;

  private:
    friend struct task_detail::TaskAccess;

    explicit Task(std::shared_ptr<task_detail::TaskState<T>> state) : state_(std::move(state)) {}

    std::shared_ptr<task_detail::TaskState<T>> state_;
};

namespace task_detail {

/// Lets the task machinery make a Task from its state and reach a Task's state; not for
/// games.
struct TaskAccess {
    /// A Task sharing `state`.
    template <typename T>
    static Task<T> Make(std::shared_ptr<TaskState<T>> state) {
        return Task<T>(std::move(state));
    }
    /// The state `task` shares with its copies.
    template <typename T>
    static const std::shared_ptr<TaskState<T>>& State(const Task<T>& task) {
        return task.state_;
    }
};

/// What `co_await task` runs inside a task coroutine; made by await_transform().
template <typename T>
class TaskAwaiter {
  public:
    /// Awaits the task whose shared state is `state`.
    explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : state_(std::move(state)) {}

    /// True when the task has ended, so the coroutine goes on without suspending.
    bool await_ready() const { return state_->Status() != TaskStatus::Pending; }

    /// Hands the suspended coroutine to the task, to resume from the main thread queue once it
    /// ends; the coroutine is destroyed instead if the task can never end.
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> awaiting) {
        auto frame = std::make_shared<SuspendedCoroutine>(awaiting);
        // When the task can never end, the frame (and this awaiter in it) is destroyed as
        // `frame` goes out of scope, so nothing may touch *this after this call.
        state_->AddContinuation([frame] { frame->Resume(); });
    }

    /// A copy of the value; rethrows the failure or throws TaskCanceled.
    T await_resume() const {
        state_->ThrowIfNotSucceeded("co_await");
        if constexpr (!std::is_void_v<T>) {
            return state_->Value();
        }
    }

  private:
    std::shared_ptr<TaskState<T>> state_;
};

/// The coroutine side of a task, whatever its value type: owns the producer of the task the
/// coroutine returns.
template <typename T>
class TaskPromiseBase {
  public:
    /// The task the coroutine call returns.
    Task<T> get_return_object() { return TaskAccess::Make(State()); }
    /// Runs the body at once, inside the call.
    std::suspend_never initial_suspend() noexcept { return {}; }
    /// Frees the frame as soon as the body ends; the task keeps the outcome.
    std::suspend_never final_suspend() noexcept { return {}; }
    /// Ends the task canceled for TaskCanceled, else faulted with the exception.
    void unhandled_exception() { State()->TryFailWithCurrentException(); }

    /// Lets the body await tasks, and only tasks.
    template <typename U>
    TaskAwaiter<U> await_transform(const Task<U>& task) {
        return TaskAwaiter<U>(TaskAccess::State(task));
    }

  protected:
    /// The state of the task the coroutine returns.
    const std::shared_ptr<TaskState<T>>& State() const { return producer_.State(); }

  private:
    TaskProducer<T> producer_;
};

/// The promise of a coroutine returning Task<T>: `co_return value` ends the task succeeded.
template <typename T>
class TaskPromise : public TaskPromiseBase<T> {
  public:
    /// Ends the task succeeded with `value`.
    void return_value(T value) { this->State()->TrySucceed(std::move(value)); }
};

/// The promise of a coroutine returning Task<void>: reaching the end ends the task succeeded.
template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
  public:
    /// Ends the task succeeded.
    void return_void() { State()->TrySucceed(); }
};

}  // namespace task_detail

template <typename T>
Task<void> Task<T>::ContinueWith(std::function<void(const Task&)> callback) const {
    auto producer = std::make_shared<task_detail::TaskProducer<void>>();
    Task<void> continuation = task_detail::TaskAccess::Make(producer->State());
    state_->AddContinuation([antecedent = *this, callback = std::move(callback), producer] {
        try {
            callback(antecedent);
            producer->State()->TrySucceed();
        } catch (...) {
            producer->State()->TryFailWithCurrentException();
        }
    });
    return continuation;
}

}  // namespace engine
