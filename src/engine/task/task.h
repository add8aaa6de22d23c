#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/task/task_state.h"
#include "engine/task/task_status.h"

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
    using promise_type = task_detail::TaskPromise<T>;
    using ResultReference = typename std::conditional_t<std::is_void_v<T>, std::type_identity<void>,
                                                        std::add_lvalue_reference<const T>>::type;

    TaskStatus Status() const { return state_->Status(); }
    /// True once the task has ended in any way: succeeded, faulted or canceled.
    bool IsCompleted() const { return Status() != TaskStatus::Pending; }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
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

struct TaskAccess {
    template <typename T>
    static Task<T> Make(std::shared_ptr<TaskState<T>> state) {
        return Task<T>(std::move(state));
    }
    template <typename T>
    static const std::shared_ptr<TaskState<T>>& State(const Task<T>& task) {
        return task.state_;
    }
};

template <typename T>
class TaskAwaiter {
  public:
    explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : state_(std::move(state)) {}

    bool await_ready() const { return state_->Status() != TaskStatus::Pending; }

    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> awaiting) {
        auto frame = std::make_shared<SuspendedCoroutine>(awaiting);
        // When the task can never end, the frame (and this awaiter in it) is destroyed as
        // `frame` goes out of scope, so nothing may touch *this after this call.
        state_->AddContinuation([frame] { frame->Resume(); });
    }

    T await_resume() const {
        state_->ThrowIfNotSucceeded("co_await");
        if constexpr (!std::is_void_v<T>) {
            return state_->Value();
        }
    }

  private:
    std::shared_ptr<TaskState<T>> state_;
};

template <typename T>
class TaskPromiseBase {
  public:
    Task<T> get_return_object() { return TaskAccess::Make(State()); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { State()->TryFailWithCurrentException(); }

    template <typename U>
    TaskAwaiter<U> await_transform(const Task<U>& task) {
        return TaskAwaiter<U>(TaskAccess::State(task));
    }

  protected:
    const std::shared_ptr<TaskState<T>>& State() const { return producer_.State(); }

  private:
    TaskProducer<T> producer_;
};

template <typename T>
class TaskPromise : public TaskPromiseBase<T> {
  public:
    void return_value(T value) { this->State()->TrySucceed(std::move(value)); }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
  public:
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
