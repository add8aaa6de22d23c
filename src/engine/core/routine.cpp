/*
 * Links suspended coroutines into a chain through one shared slot: a wait records when the leaf
 * may resume, and a nested routine becomes the leaf until it ends and its continuation takes over.
 */
#include "bimbop/engine/core/routine.h"

#include "bimbop/engine/core/routine_scheduler.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        Reset();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    Reset();
}

void Routine::Reset() {
    if (handle_) {
        handle_.destroy();
        handle_ = {};
    }
}

void Routine::promise_type::WaitAwaiter::await_suspend(Handle waiting) const noexcept {
    RoutineSlot& slot = *waiting.promise().slot;
    slot.leaf = waiting;
    slot.wakeFrame = slot.scheduler->Frame() + 1;
    // NextFrame arrives as -1 and gets wake time 0, so the frame number alone decides; Wait(0.5)
    // at time 2 gets 2.5.
    slot.wakeTime = seconds < 0 ? 0 : slot.scheduler->Now() + seconds;
}

std::coroutine_handle<> Routine::promise_type::NestedAwaiter::await_suspend(
    Handle waiting) noexcept {
    promise_type& inner = nested.handle_.promise();
    inner.slot = waiting.promise().slot;
    inner.continuation = waiting;
    inner.slot->leaf = nested.handle_;
    return nested.handle_;
}

void Routine::promise_type::NestedAwaiter::await_resume() {
    if (nested.handle_ && nested.handle_.promise().exception) {
        std::rethrow_exception(nested.handle_.promise().exception);
    }
}

}  // namespace engine
