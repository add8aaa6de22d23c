/*
 * Checks how coroutines and callbacks continue once a task ends. Small coroutines are chained onto
 * a TaskSource that the test ends by hand, and Drain then runs the queued continuations on the
 * test's thread. A coroutine runs at once up to its first wait on a pending task; after that each
 * link needs a drain of its own. The traces and statuses checked between drains show exactly when
 * a step ran.
 */
#include "bimbop/engine/task/task.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bimbop/engine/log/log.h"
#include "bimbop/engine/task/task_source.h"
#include "task_test_support.h"

namespace engine {
namespace {

using TaskAwaitTest = TaskTest;

// The trace is held by reference, so it must outlive the coroutine, including any time spent
// suspended. If input fails or is canceled, co_await throws, "after" is not recorded, and the task
// ends the same way as its input.
Task<int> AddOne(Task<int> input, std::vector<std::string>& trace) {
    trace.push_back("before");
    const int value = co_await input;
    trace.push_back("after");
    co_return value + 1;
}

// What awaiting `input` through AddOne ends with, caught by this coroutine.
Task<std::string> Outcome(Task<int> input) {
    // Lives in this coroutine's frame, so it stays valid while AddOne is suspended.
    std::vector<std::string> trace;
    try {
        co_return std::to_string(co_await AddOne(input, trace));
    } catch (const TaskCanceled&) {
        // Listed before the general handler so that a cancellation gives "canceled" and not the
        // text of an exception.
        co_return "canceled";
    } catch (const std::exception& failure) {
        co_return failure.what();
    }
}

Task<void> Record(Task<std::string> input, std::vector<std::string>& trace) {
    trace.push_back(co_await input);
}

TEST_F(TaskAwaitTest, AwaitingAnEndedTaskContinuesAtOnce) {
    TaskSource<int> source;
    source.SetCompleted(41);
    std::vector<std::string> trace;
    const Task<int> task = AddOne(source.Task(), trace);
    EXPECT_EQ(trace, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(task.Result(), 42);
    // Nothing was queued: the input had already ended, so the coroutine ran through without
    // suspending.
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(TaskAwaitTest, AwaitingAPendingTaskResumesAtTheNextDrainOnly) {
    TaskSource<int> source;
    std::vector<std::string> trace;
    const Task<int> task = AddOne(source.Task(), trace);
    EXPECT_EQ(trace, std::vector<std::string>{"before"});

    source.SetCompleted(1);
    // Ending the source only queues the waiting coroutine. It does not run inside SetCompleted.
    EXPECT_EQ(trace, std::vector<std::string>{"before"});
    EXPECT_FALSE(task.IsCompleted());

    Drain();
    EXPECT_EQ(trace, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(task.Result(), 2);
}

TEST_F(TaskAwaitTest, ValuesFailuresAndCancellationTravelUpAChain) {
    struct Case {
        const char* name;
        std::function<void(TaskSource<int>&)> end;
        std::string outcome;
        TaskStatus uncaught;  // how AddOne itself ends
    };
    const std::vector<Case> cases = {
        {"value", [](auto& source) { source.SetCompleted(5); }, "6", TaskStatus::Succeeded},
        {"failure",
         [](auto& source) {
             source.SetException(std::make_exception_ptr(std::runtime_error("boom")));
         },
         "boom", TaskStatus::Faulted},
        {"cancellation", [](auto& source) { source.SetCanceled(); }, "canceled",
         TaskStatus::Canceled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskSource<int> source;
        std::vector<std::string> trace;
        // Two chains hang on one source: this AddOne ends with whatever the source gives it, while
        // the one inside Outcome has its exception turned into text.
        const Task<int> uncaught = AddOne(source.Task(), trace);
        const Task<std::string> outcome = Outcome(source.Task());
        std::vector<std::string> recorded;
        const Task<void> record = Record(outcome, recorded);

        // For the value 5, the first drain makes both AddOne tasks 6, the second gives Outcome "6"
        // and the third lets Record store it. A drain does not run what is queued during it, or
        // the outcome would already be complete after the first.
        c.end(source);
        // Each link of the chain resumes at its own drain.
        Drain();
        EXPECT_EQ(uncaught.Status(), c.uncaught);
        EXPECT_FALSE(outcome.IsCompleted());
        Drain();
        EXPECT_EQ(outcome.Result(), c.outcome);
        EXPECT_TRUE(recorded.empty());
        Drain();
        EXPECT_EQ(recorded, std::vector<std::string>{c.outcome});
        EXPECT_TRUE(record.IsCompletedSuccessfully());
        if (uncaught.IsFaulted()) {
            EXPECT_THROW(std::rethrow_exception(uncaught.Exception()), std::runtime_error);
        }
    }
}

TEST_F(TaskAwaitTest, EveryAwaiterOfOneTaskResumes) {
    TaskSource<int> source;
    std::vector<std::string> first_trace;
    std::vector<std::string> second_trace;
    // Both coroutines wait on the same task, so a second awaiter must not replace the first. One
    // drain resumes both.
    const Task<int> first = AddOne(source.Task(), first_trace);
    const Task<int> second = AddOne(source.Task(), second_trace);
    source.SetCompleted(10);
    Drain();
    EXPECT_EQ(first.Result(), 11);
    EXPECT_EQ(second.Result(), 11);
}

TEST_F(TaskAwaitTest, ContinueWithRunsFromTheQueueNeverInline) {
    TaskSource<int> source;
    std::vector<TaskStatus> seen;
    const Task<void> on_pending =
        source.Task().ContinueWith([&](const Task<int>& task) { seen.push_back(task.Status()); });
    source.SetCompleted(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(on_pending.IsCompleted());
    Drain();
    EXPECT_EQ(seen, std::vector<TaskStatus>{TaskStatus::Succeeded});
    EXPECT_TRUE(on_pending.IsCompletedSuccessfully());

    // A task that has ended already still calls back from the queue.
    const Task<void> on_ended = source.Task().ContinueWith([&](const Task<int>& task) {
        seen.push_back(task.Status());
        // An exception thrown by a callback does not escape from Drain; it becomes the failure of
        // the task that ContinueWith returned.
        throw std::runtime_error("callback failed");
    });
    // The count is still the 1 from the earlier callback, as the new one waits for the drain.
    EXPECT_EQ(seen.size(), 1u);
    Drain();
    EXPECT_EQ(seen.size(), 2u);
    ASSERT_TRUE(on_ended.IsFaulted());
    EXPECT_THROW(on_ended.Result(), std::runtime_error);
}

TEST_F(TaskAwaitTest, CompletionOnAnotherThreadResumesOnTheMainThread) {
    // Held by pointer so that the worker can take ownership. The task is fetched before the move
    // and must remain usable after its source is gone.
    auto source = std::make_unique<TaskSource<int>>();
    const Task<int> input = source->Task();
    std::thread::id resumed_on;
    // The coroutine reaches its captures through the lambda object, so the lambda is a named local
    // that outlives the suspension. One created and called in a single expression would be gone by
    // the time of the resume.
    auto awaiting = [&]() -> Task<int> {
        const int value = co_await input;
        resumed_on = std::this_thread::get_id();
        co_return value;
    };
    const Task<int> task = awaiting();
    // The worker ends the task and destroys its source before the main thread drains.
    std::thread worker([source = std::move(source)]() mutable {
        source->SetCompleted(99);
        source.reset();
    });
    // After the join the source has surely ended, so the check below shows that completion alone
    // did not resume the coroutine on the worker.
    worker.join();
    EXPECT_FALSE(task.IsCompleted());
    Drain();
    EXPECT_EQ(task.Result(), 99);
    EXPECT_EQ(resumed_on, std::this_thread::get_id());
}

Task<int> Throws(const char* message) {
    throw std::runtime_error(message);
    // Never reached, but the co_return makes this function a coroutine, so the exception is stored
    // in the returned task and not thrown at the caller.
    co_return 0;
}

Task<int> Swallows(Task<int> input) {
    try {
        co_return co_await input;
    } catch (const std::exception&) {
        co_return -1;
    }
}

TEST_F(TaskAwaitTest, OnlyFailuresThatNobodyObservesAreLogged) {
    LogCapture capture;
    // The task is dropped with its failure unread, the one case here that must be logged.
    static_cast<void>(Throws("lost"));
    // Needs no drain, because the awaited task has already failed. The await counts as observing
    // the failure even though the handler discards it.
    EXPECT_EQ(Swallows(Throws("awaited")).Result(), -1);
    // The callback only reads the exception, without rethrowing it, and that is enough to count as
    // observed. It runs in the Drain below.
    Throws("inspected").ContinueWith([](const Task<int>& task) { task.Exception(); });
    Drain();
    TaskSource<void> canceled;
    canceled.SetCanceled();

    // Compares the whole list, so an entry for the awaited, inspected or canceled task would fail
    // the test.
    EXPECT_EQ(capture.Lines(LogLevel::Exception),
              std::vector<std::string>{"Unobserved task failure: lost"});
}

}  // namespace
}  // namespace engine
