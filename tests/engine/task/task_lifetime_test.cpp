/*
 * Checks what keeps a waiting coroutine alive and what ends it. Hold awaits an int task and
 * records in Flags whether it was resumed and whether its frame was destroyed; the tests then end,
 * destroy or drop the objects around it. A test that ends a source calls Drain before looking at
 * the result, because waiters resume from the main thread queue.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "bimbop/engine/task/task.h"
#include "bimbop/engine/task/task_source.h"
#include "task_test_support.h"

// These cases are about ownership; the sanitizer build turns a leak or a use after free
// in them into a failure.
namespace engine {
namespace {

using TaskLifetimeTest = TaskTest;

struct Flags {
    bool destroyed = false;
    bool resumed = false;
};

Task<int> Hold(Task<int> input, Flags& flags) {
    // The probe lives in the coroutine frame, so it fires on a normal return and on destruction
    // while suspended; only the resumed flag tells the two apart.
    DestructionProbe probe{&flags.destroyed};
    const int value = co_await input;
    flags.resumed = true;
    co_return value;
}

TEST_F(TaskLifetimeTest, DestroyingAnUnendedSourceDestroysTheCoroutinesWaitingOnIt) {
    auto source = std::make_unique<TaskSource<int>>();
    Flags inner;
    Flags outer;
    bool called_back = false;
    const Task<int> chain = Hold(Hold(source->Task(), inner), outer);
    const Task<void> continuation =
        source->Task().ContinueWith([&](const Task<int>&) { called_back = true; });

    source.reset();
    EXPECT_TRUE(inner.destroyed);
    EXPECT_TRUE(outer.destroyed);
    // The destroyed flags are checked before this drain because teardown happens inside reset;
    // draining then shows that no resume or callback was left queued.
    Drain();
    EXPECT_FALSE(inner.resumed);
    EXPECT_FALSE(outer.resumed);
    EXPECT_FALSE(called_back);
    EXPECT_EQ(chain.Status(), TaskStatus::Pending);
    EXPECT_EQ(continuation.Status(), TaskStatus::Pending);
}

TEST_F(TaskLifetimeTest, AwaitingATaskThatCanNeverEndDestroysTheAwaiterAtOnce) {
    std::optional<Task<int>> orphan;
    {
        TaskSource<int> source;
        orphan.emplace(source.Task());
    }
    Flags flags;
    const Task<int> task = Hold(*orphan, flags);
    EXPECT_TRUE(flags.destroyed);
    EXPECT_FALSE(flags.resumed);
    EXPECT_EQ(task.Status(), TaskStatus::Pending);
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(TaskLifetimeTest, DroppingTheTaskOfASuspendedCoroutineLetsItRunToTheEnd) {
    TaskSource<int> source;
    Flags flags;
    static_cast<void>(Hold(Hold(source.Task(), flags), flags));
    EXPECT_FALSE(flags.destroyed);

    source.SetCompleted(1);
    Drain();
    // Two nested coroutines get two drains: the outer can only be queued once the inner has
    // returned during the first.
    Drain();
    EXPECT_TRUE(flags.resumed);
    EXPECT_TRUE(flags.destroyed);
}

TEST_F(TaskLifetimeTest, AnEndedTaskOutlivesItsSourceAndItsCoroutine) {
    std::optional<Task<int>> task;
    Flags flags;
    {
        TaskSource<int> source;
        task.emplace(Hold(source.Task(), flags));
        source.SetCompleted(8);
    }
    Drain();
    EXPECT_TRUE(flags.destroyed);
    EXPECT_EQ(task->Result(), 8);
}

}  // namespace
}  // namespace engine
