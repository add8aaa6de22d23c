// The scenario tests are only as strict as this matcher, so it is tested against transcripts
// it must reject.

#include <gtest/gtest.h>

#include "transcript_match.h"

namespace app::testing {
namespace {

const char* const kTranscript =
    R"({"frame":0,"kind":"log","text":"a","args":{"x":1,"y":[1,2]}}
{"frame":1,"kind":"log","text":"b"}
{"frame":2,"kind":"state","levelNo":0}
{"frame":3,"kind":"log","text":"c"})";

// The source name "e" starts every mismatch message, followed by the line of the expected text, as
// in "e:2:".
std::string Match(const char* expected) {
    return MatchInOrder(ReadTranscript(kTranscript), ReadExpectedLines(expected, "e"));
}

TEST(TranscriptMatch, AcceptsSubsetsInOrder) {
    EXPECT_EQ(Match(R"({"text":"a","args":{"y":[1,2]}}
# a comment
@exit 0
{"kind":"state"}
!{"text":"b"}
{"frame":3})"),
              "");
}

TEST(TranscriptMatch, RejectsWhatIsMissingOutOfOrderOrPresentWhenAbsent) {
    const struct {
        const char* expected;
        const char* mismatch;
    } cases[] = {
        {R"({"text":"z"})", "e:1: no transcript line from line 1 on matches"},
        {R"({"text":"b"}
{"text":"a"})",
         "e:2: no transcript line from line 3 on matches"},
        {R"({"args":{"y":[1]}})", "e:1: no transcript line"},
        {R"({"args":{"x":"1"}})", "e:1: no transcript line"},
        {R"({"text":"a"}
!{"text":"b"}
{"kind":"state"})",
         "e:2: transcript line 2 matches a line that should be absent"},
        {R"({"kind":"state"}
!{"text":"c"})",
         "e:2: transcript line 4 matches a line that should be absent"},
        {R"(!{"frame":0}
{"text":"b"})",
         "e:1: transcript line 1 matches a line that should be absent"},
    };
    // Searching backwards from position 0 can only find the text at the very start, so this is a
    // prefix check and the rest of the message may change freely.
    for (const auto& c : cases) {
        EXPECT_EQ(Match(c.expected).rfind(c.mismatch, 0), 0u)
            << c.expected << " gave: " << Match(c.expected);
    }
}

}  // namespace
}  // namespace app::testing
