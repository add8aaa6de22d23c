#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class RoutineScheduler;
struct RoutineSlot;

/// Suspends a routine for this many seconds of game time; it resumes in the routine step
/// of the first later frame whose game time has reached the end of the wait.
struct Wait {
    /// Game seconds to wait; 0 or less waits for the next frame.
    double seconds;
};

/// Suspends a routine until the routine step of the next frame.
struct NextFrame {};

/// A resumable routine: a coroutine owned by a component and resumed by the frame loop.
/// Inside a routine, `co_await Wait(s)`, `co_await NextFrame()` and `co_await Other()` (a
/// nested routine, run to its end) are the only suspension points. A routine object that
/// is dropped before it is started destroys its frame.
class Routine {
  public:
    struct promise_type;
    /// The coroutine handle of a routine.
    using Handle = std::coroutine_handle<promise_type>;

    /// Takes over `other`'s coroutine; `other` is left done.
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    /// Destroys this routine's coroutine, if any, and takes over `other`'s.
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// True when there is no coroutine or it has run to its end.
    bool Done() const { return !handle_ || handle_.done(); }

  private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle) : handle_(handle) {}
    void Reset();
    Handle handle_;
};

/// The shared state of one started routine and the routines nested inside it.
struct RoutineSlot {
    /// The scheduler that started the routine.
    RoutineScheduler* scheduler = nullptr;
    /// The innermost running routine: the one to resume.
    std::coroutine_handle<> leaf;
    /// Game time the current wait ends at.
    double wakeTime = 0;
    /// The first frame the routine may resume in.
    std::int64_t wakeFrame = 0;
};

/// The coroutine side of a routine. It starts suspended; the scheduler, or the routine that
/// awaits it, runs it.
struct Routine::promise_type {
    /// The started routine this one runs in; set when it is started or awaited.
    RoutineSlot* slot = nullptr;
    /// The routine that awaits this one as nested, resumed when this one ends.
    std::coroutine_handle<> continuation;
    /// The exception that ended the routine, if any.
    std::exception_ptr exception;

    /// The routine object the coroutine call returns.
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    /// Suspends at once, so nothing runs until the routine is started.
    std::suspend_always initial_suspend() noexcept { return {}; }

    /// Hands control to the awaiting routine, if any, as a routine ends.
    struct FinalAwaiter {
        /// Always suspends, so the frame stays until its owner destroys it.
        bool await_ready() noexcept { return false; }
        /// The awaiting routine to run next, or none.
        std::coroutine_handle<> await_suspend(Handle finished) noexcept {
            const std::coroutine_handle<> next = finished.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        /// Never resumed.
        void await_resume() noexcept {}
    };
    /// Keeps the ended frame for its owner and resumes the awaiting routine.
    FinalAwaiter final_suspend() noexcept { return {}; }
    /// Routines return nothing.
    void return_void() {}
    /// Keeps the exception, for the scheduler to log or the awaiting routine to rethrow.
    void unhandled_exception() { exception = std::current_exception(); }

    /// Suspends for a Wait or until the next frame.
    struct WaitAwaiter {
        /// Game seconds to wait; 0 or less only until the next frame.
        double seconds;
        /// Always suspends, even for no time: a routine resumes at most once per frame.
        bool await_ready() const noexcept { return false; }
        /// Sets the wake frame and time in the routine's slot.
        void await_suspend(Handle waiting) const noexcept;
        /// Nothing to return.
        void await_resume() const noexcept {}
    };
    /// Runs a nested routine to its end inside the awaiting one.
    struct NestedAwaiter {
        /// The nested routine; destroyed with the awaiter.
        Routine nested;
        /// True when the nested routine has already ended, so it is not run.
        bool await_ready() const noexcept { return nested.Done(); }
        /// Runs the nested routine at once in the awaiting routine's slot.
        std::coroutine_handle<> await_suspend(Handle waiting) noexcept;
        /// Rethrows the exception that ended the nested routine, if any.
        void await_resume();
    };

    /// `co_await Wait(s)`.
    WaitAwaiter await_transform(Wait wait) { return {wait.seconds}; }
    /// `co_await NextFrame()`.
    WaitAwaiter await_transform(NextFrame) { return {-1}; }
    /// `co_await Other()`: a nested routine.
    NestedAwaiter await_transform(Routine&& nested) { return {std::move(nested)}; }
};

}  // namespace engine
