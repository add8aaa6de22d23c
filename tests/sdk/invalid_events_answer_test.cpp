/*
 * Feeds InvalidEventPositions a table of server answers and checks which events of a five-event
 * request it finds named. The table covers lists by field, a plain list, malformed text and
 * nesting deep enough to exhaust a careless recursive reader. Nested builds the deep objects, and
 * the matcher compares the positions in order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/invalid_events_answer.h"

namespace sdk {
namespace {

using ::testing::ElementsAreArray;

struct AnswerCase {
    const char* name;
    std::string answer;
    // Positions count from 0, so 0 to 4 are valid. They are expected sorted and without repeats:
    // [3,1] and [3,99] together give {1, 3}, with 99 dropped as out of range.
    std::vector<std::size_t> named;  // of a request of 5 events
};

class InvalidEventsAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(InvalidEventsAnswerTest, NamesThePositionsTheAnswerLists) {
    EXPECT_THAT(InvalidEventPositions(GetParam().answer, 5), ElementsAreArray(GetParam().named));
}

// Depth 2 with "[2]" gives {"events_with_invalid_fields":{"f":{"f":[2]}}}. The outer object and
// the inner list add two levels to `depth`.
std::string Nested(std::size_t depth, const std::string& inner) {
    std::string text = R"({"events_with_invalid_fields":)";
    for (std::size_t i = 0; i < depth; ++i) {
        text += R"({"f":)";
    }
    text += inner;
    text += std::string(depth, '}');
    return text + "}";
}

// Counting those two levels, kMaxAnswerDepth - 3 nests one level short of the bound and
// kMaxAnswerDepth two levels past it. Too deep or cut short, an answer names nothing at all, not
// the part read so far.
INSTANTIATE_TEST_SUITE_P(
    Answers, InvalidEventsAnswerTest,
    ::testing::Values(AnswerCase{"FieldLists",
                                 R"({"code":400,"events_with_invalid_fields":{"time":[3,1]},)"
                                 R"("events_with_missing_fields":{"event_type":[3,99]}})",
                                 {1, 3}},
                      AnswerCase{"PlainList", R"({"events_with_invalid_fields":[4,0,4]})", {0, 4}},
                      AnswerCase{
                          "OtherMembersNameNone", R"({"error":[1],"invalid":{"x":[2]}})", {}},
                      AnswerCase{"ListsInListsAndOddNumbersNameNone",
                                 R"({"events_with_invalid_fields":[[1],-2,2.0,"3",true,null]})",
                                 {}},
                      AnswerCase{"NamingInsideAListIsIgnored",
                                 R"({"events_with_x":[{"f":[1]}],"events_with_y":{"f":[2]}})",
                                 {2}},
                      AnswerCase{"NotAnObject", R"([{"events_with_invalid_fields":[1]}])", {}},
                      AnswerCase{"NotJson", "Bad Request", {}},
                      AnswerCase{"CutShort", R"({"events_with_invalid_fields":{"time":[1,2)", {}},
                      AnswerCase{"NestedWithinTheBound", Nested(kMaxAnswerDepth - 3, "[2]"), {2}},
                      AnswerCase{"NestedPastTheBound", Nested(kMaxAnswerDepth, "[2]"), {}},
                      AnswerCase{"NestedFiftyThousandDeep", Nested(50'000, "[2]"), {}},
                      AnswerCase{"ListsFiftyThousandDeep",
                                 R"({"events_with_x":)" + std::string(50'000, '[') +
                                     std::string(50'000, ']') + "}",
                                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sdk
