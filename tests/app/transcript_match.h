#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace app::testing {

/// Whether the transcript line has every member of the pattern with a matching value: objects
/// match member by member in the same way, any other value (arrays included) must be equal.
bool Matches(const nlohmann::json& line, const nlohmann::json& pattern);

/// One expected line: a pattern that some line must match, or (absent) one that no line may
/// match between the neighbouring expected lines.
struct ExpectedLine {
    nlohmann::json pattern;
    bool absent = false;
    /// Where it was written, for messages.
    std::string where;
};

/// Reads expected lines: one JSON object a line, "!" before it for an absent one; blank lines,
/// '#' comments and '@' directives are skipped. Throws std::runtime_error naming the line.
std::vector<ExpectedLine> ReadExpectedLines(std::string_view text, std::string_view source);

/// Reads a transcript: one JSON object a line. Throws std::runtime_error naming the line.
std::vector<nlohmann::json> ReadTranscript(std::string_view text);

/// Finds the expected lines in the transcript in order, each after the previous one; an absent
/// line must match nothing between its neighbours' matches (or the start and end). Returns ""
/// or what went wrong.
std::string MatchInOrder(const std::vector<nlohmann::json>& transcript,
                         const std::vector<ExpectedLine>& expected);

}  // namespace app::testing
