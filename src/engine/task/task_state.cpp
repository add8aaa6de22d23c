/*
 * Keeps the outcome behind a task and the continuations waiting for it, guarded by one mutex.
 * While the task is pending, continuations are stored; one added after it has ended is posted
 * straight to the queue captured at construction. Abandoning a pending task drops them instead,
 * and dropping the last reference to a suspended coroutine destroys its frame.
 */
#include "bimbop/engine/task/task_state.h"

#include <stdexcept>
#include <string>

#include "bimbop/engine/core/exception_text.h"
#include "bimbop/engine/log/log.h"
#include "engine/core/main_thread.h"

namespace engine::task_detail {

TaskStateBase::TaskStateBase() : queue_(MainThreadQueue::Current()) {}

TaskStateBase::~TaskStateBase() {
    if (status_ == TaskStatus::Faulted && !observed_) {
        try {
            Log::Exception("Unobserved task failure: " + ExceptionText(exception_));
        } catch (...) {
            // A destructor must not throw; losing this line is the lesser harm.
        }
    }
}

TaskStatus TaskStateBase::Status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::exception_ptr TaskStateBase::Exception() const {
    std::lock_guard lock(mutex_);
    // Sticky: once a caller has been given a real exception, the destructor no longer logs it as
    // unobserved.
    observed_ = observed_ || exception_ != nullptr;
    return exception_;
}

void TaskStateBase::ThrowIfNotSucceeded(const char* operation) const {
    switch (Status()) {
        case TaskStatus::Succeeded:
            return;
        case TaskStatus::Faulted:
            // Going through Exception() marks the failure as observed before it is rethrown.
            std::rethrow_exception(Exception());
        case TaskStatus::Canceled:
            throw TaskCanceled();
        case TaskStatus::Pending:
            break;
    }
    throw std::logic_error(std::string(operation) + ": task still pending");
}

bool TaskStateBase::TryFault(std::exception_ptr exception) {
    return TryFinish(TaskStatus::Faulted, [&] { exception_ = std::move(exception); });
}

bool TaskStateBase::TryCancel() {
    return TryFinish(TaskStatus::Canceled, [] {});
}

void TaskStateBase::TryFailWithCurrentException() {
    try {
        // Rethrows the exception in flight to sort it by type, so this must be called from inside
        // a catch handler; with no current exception, throw ends the program.
        throw;
    } catch (const TaskCanceled&) {
        TryCancel();
    } catch (...) {
        TryFault(std::current_exception());
    }
}

void TaskStateBase::AddContinuation(Continuation continuation) {
    std::unique_lock lock(mutex_);
    if (status_ == TaskStatus::Pending && !abandoned_) {
        continuations_.push_back(std::move(continuation));
        return;
    }
    const bool abandoned = abandoned_;
    lock.unlock();
    // An abandoned task drops the continuation on return, outside the lock: it may own a
    // coroutine whose frame holds this very task.
    if (!abandoned) {
        queue_->Post(std::move(continuation));
    }
}

void TaskStateBase::Abandon() {
    // Declared outside the locked block so the continuations die after the mutex is released;
    // destroying one can run destructors that lock this state again.
    std::vector<Continuation> dropped;
    {
        std::lock_guard lock(mutex_);
        if (status_ != TaskStatus::Pending) {
            return;
        }
        abandoned_ = true;
        dropped.swap(continuations_);
    }
}

void TaskStateBase::PostAll(std::vector<Continuation>& continuations) {
    for (Continuation& continuation : continuations) {
        queue_->Post(std::move(continuation));
    }
}

SuspendedCoroutine::~SuspendedCoroutine() {
    if (handle_) {
        handle_.destroy();
    }
}

void SuspendedCoroutine::Resume() {
    // The handle is cleared before resuming, because a coroutine that runs to its end frees its
    // own frame and the destructor would otherwise destroy it twice.
    std::exchange(handle_, nullptr).resume();
}

}  // namespace engine::task_detail
