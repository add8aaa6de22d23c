/*
 * A result holds either a value or a failure's message, and a status holds success or a message;
 * the tests read both sides of each.
 */
#include "bimbop/engine/core/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Both sides are strings here, so the type alone cannot tell them apart; wrapping the message in
// Failure does.
TEST(ResultTest, AValueAndAFailureOfTheSameTypeStayApart) {
    const Result<std::string> value = std::string("level07.json");
    const Result<std::string> failure = Failure("level07.json: cannot read the file");
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(value.value(), "level07.json");
    EXPECT_EQ(value.error(), "");
    ASSERT_FALSE(failure.ok());
    EXPECT_EQ(failure.error(), "level07.json: cannot read the file");
    // Reading the value of a failure throws. The cast marks the result as deliberately unused.
    EXPECT_THROW(static_cast<void>(failure.value()), std::logic_error);
}

TEST(ResultTest, AMoveOnlyValueMovesOut) {
    Result<std::unique_ptr<int>> held = std::make_unique<int>(3);
    // A unique_ptr cannot be copied, so the result is moved from to hand its value over.
    const std::unique_ptr<int> taken = std::move(held).value();
    EXPECT_EQ(*taken, 3);
}

TEST(ResultTest, AStatusIsSuccessUntilGivenAFailure) {
    const Status success;
    const Status failure = Failure("member 'name': expected a string, got number");
    EXPECT_TRUE(success.ok());
    EXPECT_EQ(success.error(), "");
    EXPECT_FALSE(failure);
    EXPECT_EQ(failure.error(), "member 'name': expected a string, got number");
}

}  // namespace
}  // namespace engine
