/*
 * Tests that a TaskCompletionSource ends once and keeps that first outcome. A table pairs the Set
 * call and the TrySet call for each way of ending, and every row runs the two on separate new
 * sources; a second test checks how several failures are combined into one exception.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "vantrel/analytics/task_completion_source.h"

namespace vantrel::analytics {
namespace {

struct EndingCase {
    std::string name;
    std::function<bool(TaskCompletionSource&)> tryEnd;
    std::function<void(TaskCompletionSource&)> end;
    engine::TaskStatus status;
};

std::exception_ptr Failure(const char* text) {
    return std::make_exception_ptr(std::runtime_error(text));
}

TEST(TaskCompletionSourceTest, EndsOnceInEachWay) {
    const std::vector<EndingCase> cases = {
        {"completed", [](auto& s) { return s.TrySetCompleted(); },
         [](auto& s) { s.SetCompleted(); }, engine::TaskStatus::Succeeded},
        {"failed", [](auto& s) { return s.TrySetException(Failure("a")); },
         [](auto& s) { s.SetException(Failure("a")); }, engine::TaskStatus::Faulted},
        {"failed together",
         [](auto& s) {
             return s.TrySetException(std::vector{Failure("a"), Failure("b")});
         },
         [](auto& s) { s.SetException(std::vector{Failure("a")}); }, engine::TaskStatus::Faulted},
        {"canceled", [](auto& s) { return s.TrySetCanceled(); }, [](auto& s) { s.SetCanceled(); },
         engine::TaskStatus::Canceled},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TaskCompletionSource first;
        c.end(first);
        EXPECT_EQ(first.task().Status(), c.status);
        // A second Set call throws, where a second TrySet call just returns false, even when it
        // asks for a different ending.
        EXPECT_THROW(first.SetCompleted(), std::logic_error);

        TaskCompletionSource second;
        EXPECT_TRUE(c.tryEnd(second));
        EXPECT_FALSE(c.tryEnd(second));
        EXPECT_FALSE(second.TrySetCompleted());
        EXPECT_EQ(second.Task().Status(), c.status);
    }
    TaskCompletionSource completed;
    completed.SetCompleted();
    EXPECT_TRUE(completed.task().Result());
}

TEST(TaskCompletionSourceTest, FailuresTogetherKeepEveryFailure) {
    TaskCompletionSource source;
    source.SetException(std::vector{Failure("first"), Failure("second")});
    try {
        std::rethrow_exception(source.task().Exception());
    } catch (const AggregateTaskFailure& failure) {
        EXPECT_EQ(failure.Failures().size(), 2u);
        // The text gives the number of failures and quotes the first one; Failures() is the way to
        // reach the rest.
        EXPECT_STREQ(failure.what(), "2 failure(s); first: first");
    }
    // The source has already ended, so this also shows that an empty list is refused as such
    // rather than for ending twice.
    EXPECT_THROW(source.SetException(std::vector<std::exception_ptr>{}), std::invalid_argument);
}

}  // namespace
}  // namespace vantrel::analytics
