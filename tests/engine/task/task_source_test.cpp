/*
 * Pins down how a TaskSource ends its Task: once, by value, exception or cancellation, after which
 * the outcome is fixed. Each test takes a Task from a source, ends the source and reads the
 * outcome back through the task. The helpers turn thrown exceptions into text, so values and
 * failures can be compared as strings.
 */
#include "bimbop/engine/task/task_source.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "task_test_support.h"

namespace engine {
namespace {

using TaskSourceTest = TaskTest;

std::exception_ptr Failure(const std::string& message) {
    return std::make_exception_ptr(std::runtime_error(message));
}

// The fallback text lets a missing exception show up as a mismatch in the caller's expectation,
// with no separate check.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "nothing thrown";
}

// The value of the task, or the text of what reading it throws.
std::string ResultText(const Task<int>& task) {
    try {
        return std::to_string(task.Result());
    } catch (const std::exception& failure) {
        return failure.what();
    }
}

TEST_F(TaskSourceTest, APendingTaskRefusesItsResult) {
    TaskSource<int> source;
    const Task<int> task = source.Task();
    EXPECT_EQ(task.Status(), TaskStatus::Pending);
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_EQ(task.Exception(), nullptr);
    // Reading early throws at once instead of blocking until the task ends.
    EXPECT_EQ(ResultText(task), "Task::Result: task still pending");
}

TEST_F(TaskSourceTest, EndsOnlyOnceWhicheverWayItEnds) {
    struct Case {
        const char* name;
        std::function<void(TaskSource<int>&)> end;
        TaskStatus status;
        // What ResultText gives for this ending: the value as digits, or the message of the
        // exception that Result throws.
        std::string result;
    };
    const std::vector<Case> cases = {
        {"completed", [](auto& source) { source.SetCompleted(7); }, TaskStatus::Succeeded, "7"},
        {"faulted", [](auto& source) { source.SetException(Failure("boom")); }, TaskStatus::Faulted,
         "boom"},
        {"canceled", [](auto& source) { source.SetCanceled(); }, TaskStatus::Canceled,
         "task canceled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskSource<int> source;
        const Task<int> task = source.Task();
        c.end(source);

        // The Try forms report a late end by returning false, the Set forms by throwing. The late
        // value 1 and message "late" differ from the 7 and "boom" in the table, so an overwritten
        // outcome would show in the checks below.
        EXPECT_FALSE(source.TrySetCompleted(1));
        EXPECT_FALSE(source.TrySetException(Failure("late")));
        EXPECT_FALSE(source.TrySetCanceled());
        for (const auto& late : std::vector<std::function<void()>>{
                 [&] { source.SetCompleted(1); }, [&] { source.SetException(Failure("late")); },
                 [&] { source.SetCanceled(); }}) {
            EXPECT_THROW(late(), std::logic_error);
            EXPECT_NE(MessageOf(late).find("task already completed"), std::string::npos);
        }

        EXPECT_EQ(task.Status(), c.status);
        EXPECT_TRUE(task.IsCompleted());
        EXPECT_EQ(task.IsCompletedSuccessfully(), c.status == TaskStatus::Succeeded);
        EXPECT_EQ(task.IsFaulted(), c.status == TaskStatus::Faulted);
        EXPECT_EQ(task.IsCanceled(), c.status == TaskStatus::Canceled);
        EXPECT_EQ(ResultText(task), c.result);
        // A canceled task holds no exception here, even though reading its Result throws "task
        // canceled".
        EXPECT_EQ(task.Exception() != nullptr, c.status == TaskStatus::Faulted);
    }
}

TEST_F(TaskSourceTest, AVoidSourceEndsOnce) {
    TaskSource<void> source;
    EXPECT_TRUE(source.TrySetCompleted());
    EXPECT_FALSE(source.TrySetCompleted());
    EXPECT_THROW(source.SetCompleted(), std::logic_error);
    EXPECT_NO_THROW(source.Task().Result());
    // The source has already ended, yet the error is invalid_argument and not the plain
    // logic_error of a second end, so the null check has to come first.
    EXPECT_THROW(source.SetException(nullptr), std::invalid_argument);
}

TEST_F(TaskSourceTest, RacingThreadsEndTheTaskExactlyOnce) {
    TaskSource<int> source;
    std::atomic<int> winners = 0;
    std::atomic<int> winning_value = -1;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value because the loop changes it while threads run; the rest
        // can be captured by reference because every thread is joined before those locals go away.
        threads.emplace_back([&, i] {
            const bool won = i % 2 == 0 ? source.TrySetCompleted(i) : source.TrySetCanceled();
            if (won) {
                ++winners;
                winning_value = i;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(winners, 1);
    const Task<int> task = source.Task();
    // Even threads complete with their own index and odd ones cancel, so the parity of the winner
    // says which ending to expect. If thread 4 wins, the result must be 4; if thread 5 wins, the
    // task must be canceled.
    if (winning_value % 2 == 0) {
        EXPECT_EQ(task.Result(), winning_value);
    } else {
        EXPECT_TRUE(task.IsCanceled());
    }
}

}  // namespace
}  // namespace engine
