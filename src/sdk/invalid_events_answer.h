#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace sdk {

/// Answers nested deeper than this name no events: reading them would cost memory and time
/// without bound, and no real answer comes near it.
constexpr std::size_t kMaxAnswerDepth = 64;

/// The positions (each once, ascending, below `eventCount`) that a "400 Bad Request" answer
/// names as invalid: the JSON object's members whose names start with "events_with_" hold
/// either a list of positions or an object of such lists ({"<field>": [positions]}, nested
/// objects allowed). Text that is not such JSON, or nests deeper than kMaxAnswerDepth, names
/// none. Reads the text once, without recursion.
std::vector<std::size_t> InvalidEventPositions(std::string_view answer, std::size_t eventCount);

}  // namespace sdk
