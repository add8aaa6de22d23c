/*
 * Compares a transcript, one JSON value per line, with a list of patterns that must turn up in
 * order. ReadExpectedLines and ReadTranscript parse the two texts and throw with the line number
 * on bad input, and MatchInOrder walks both lists using Matches. A mismatch is returned as a
 * message rather than thrown, and an empty string means success.
 */
#include "transcript_match.h"

#include <optional>
#include <stdexcept>

namespace app::testing {

namespace {

// Blank lines are kept so that callers can count line numbers, but a final line break adds no
// empty line: "a\n" gives just "a". The views point into `text`, which must outlive them.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

// Objects match as subsets at each depth: {"a":{"b":1}} matches {"a":{"b":1,"c":2},"d":3}.
// Anything else, arrays included, must be equal, so [1] doesn't match [1,2].
bool Matches(const nlohmann::json& line, const nlohmann::json& pattern) {
    if (!pattern.is_object()) {
        return line == pattern;
    }
    if (!line.is_object()) {
        return false;
    }
    for (const auto& [key, value] : pattern.items()) {
        if (!line.contains(key) || !Matches(line.at(key), value)) {
            return false;
        }
    }
    return true;
}

std::vector<ExpectedLine> ReadExpectedLines(std::string_view text, std::string_view source) {
    std::vector<ExpectedLine> expected;
    int number = 0;
    for (std::string_view line : Lines(text)) {
        // Counted before the skip below, so `where` gives the line's real place in the file.
        ++number;
        line = Trim(line);
        if (line.empty() || line.front() == '#' || line.front() == '@') {
            continue;
        }
        ExpectedLine item;
        item.where = std::string(source) + ":" + std::to_string(number);
        // A leading "!" marks a line that must not appear; it has to go before the rest can be
        // parsed as JSON.
        if (line.front() == '!') {
            item.absent = true;
            line.remove_prefix(1);
        }
        try {
            item.pattern = nlohmann::json::parse(line);
        } catch (const nlohmann::json::exception& error) {
            throw std::runtime_error(item.where + ": " + error.what());
        }
        if (!item.pattern.is_object()) {
            throw std::runtime_error(item.where + ": an expected line must be a JSON object");
        }
        expected.push_back(std::move(item));
    }
    return expected;
}

// Nothing is skipped here: a blank line isn't valid JSON and throws too.
std::vector<nlohmann::json> ReadTranscript(std::string_view text) {
    std::vector<nlohmann::json> transcript;
    int number = 0;
    for (const std::string_view line : Lines(text)) {
        ++number;
        try {
            transcript.push_back(nlohmann::json::parse(line));
        } catch (const nlohmann::json::exception& error) {
            throw std::runtime_error("transcript line " + std::to_string(number) + ": " +
                                     error.what());
        }
    }
    return transcript;
}

std::string MatchInOrder(const std::vector<nlohmann::json>& transcript,
                         const std::vector<ExpectedLine>& expected) {
    std::size_t from = 0;  // the first line after the last match
    std::vector<const ExpectedLine*> pendingAbsent;
    // Looks at the lines from `from` up to but not including `until`. It reads `from` by
    // reference, so it must run before `from` moves past the new match.
    const auto checkAbsent = [&](std::size_t until) -> std::string {
        for (const ExpectedLine* absent : pendingAbsent) {
            for (std::size_t i = from; i < until; ++i) {
                if (Matches(transcript[i], absent->pattern)) {
                    return absent->where + ": transcript line " + std::to_string(i + 1) +
                           " matches a line that should be absent: " + transcript[i].dump();
                }
            }
        }
        pendingAbsent.clear();
        return "";
    };
    for (const ExpectedLine& item : expected) {
        if (item.absent) {
            pendingAbsent.push_back(&item);
            continue;
        }
        std::optional<std::size_t> found;
        for (std::size_t i = from; i < transcript.size() && !found; ++i) {
            if (Matches(transcript[i], item.pattern)) {
                found = i;
            }
        }
        if (!found) {
            return item.where + ": no transcript line from line " + std::to_string(from + 1) +
                   " on matches " + item.pattern.dump();
        }
        if (std::string error = checkAbsent(*found); !error.empty()) {
            return error;
        }
        from = *found + 1;
    }
    // "!" lines after the last ordinary pattern cover the rest of the transcript.
    return checkAbsent(transcript.size());
}

}  // namespace app::testing
