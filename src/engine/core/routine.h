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
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Done() const { return !handle_ || handle_.done(); }

  private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle) : handle_(handle) {}
    void Reset();
    Handle handle_;
};

/// The shared state of one started routine and the routines nested inside it.
struct RoutineSlot {
    RoutineScheduler* scheduler = nullptr;
    std::coroutine_handle<> leaf;
    double wakeTime = 0;
    std::int64_t wakeFrame = 0;
};

struct Routine::promise_type {
    RoutineSlot* slot = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept {
            const std::coroutine_handle<> next = finished.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    struct WaitAwaiter {
        double seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle waiting) const noexcept;
        void await_resume() const noexcept {}
    };
    struct NestedAwaiter {
        Routine nested;
        bool await_ready() const noexcept { return nested.Done(); }
        std::coroutine_handle<> await_suspend(Handle waiting) noexcept;
        void await_resume();
    };

    WaitAwaiter await_transform(Wait wait) { return {wait.seconds}; }
    WaitAwaiter await_transform(NextFrame) { return {-1}; }
    NestedAwaiter await_transform(Routine&& nested) { return {std::move(nested)}; }
};

}  // namespace engine
