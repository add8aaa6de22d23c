/*
 * Turns play-script text into typed commands, or into the first error with its place. Both entry
 * points number their lines and pass them one at a time to ParseLine, which reads the command's
 * name, looks up the argument parser for it and lets that parser go on reading from the same
 * Words. Argument parsers say only what is wrong; ParseLine puts the source, line number and
 * command name in front. Lines parsed before an error stay in the result, so a caller has to test
 * the result before using them. Whether a target exists is not checked here.
 */
#include "app/scripted_play/script.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "bimbop/engine/core/result.h"

#include "engine/math/decimal_text.h"

namespace app {

namespace {

// The carriage return counts as a blank because ParseScript splits at the line feed alone, so a
// CRLF line arrives with one at its end.
constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // The second search cannot come back empty-handed, since a non-blank character was found
    // above.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<double> ParseNumber(std::string_view text) {
    text = Trim(text);
    // The plus sign is taken off here, so "+5" reads as 5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const std::optional<double> value = engine::ParseDecimal(text);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

/// Comma-separated numbers, blanks allowed around each.
std::optional<std::vector<float>> ParseNumbers(std::string_view text, std::size_t count) {
    std::vector<float> numbers;
    while (true) {
        // Without a comma the position is npos, and substr then takes all that is left as the last
        // number.
        const auto comma = text.find(',');
        const auto number = ParseNumber(text.substr(0, comma));
        // The range is checked before the cast, because converting a double too large for a float
        // is undefined; 1e39 is refused here.
        if (!number || std::fabs(*number) > std::numeric_limits<float>::max()) {
            return std::nullopt;
        }
        numbers.push_back(static_cast<float>(*number));
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    // The count must match exactly: "1,2,3" gives nothing when two numbers are asked for.
    if (numbers.size() != count) {
        return std::nullopt;
    }
    return numbers;
}

/// Reads a line's words: bare words end at a blank, "quoted words" at the next quote.
class Words {
  public:
    // Keeps a view, not a copy, so the line's text must outlive the reader.
    explicit Words(std::string_view text) : rest_(text) {}

    /// The next word, or nothing at the end of the line; fails for an open quote.
    engine::Result<std::optional<std::string>> Next() {
        using Word = std::optional<std::string>;
        rest_ = Trim(rest_);
        if (rest_.empty()) {
            // A success holding no word marks the end of the line, which callers can tell from a
            // failure.
            return Word();
        }
        // A quote counts only at the start of a word: a"b is one bare word. There is no escape, so
        // a quoted word cannot contain a quote.
        if (rest_.front() == '"') {
            const auto close = rest_.find('"', 1);
            if (close == std::string_view::npos) {
                return engine::Failure("a quoted word has no closing quote");
            }
            // For "Play Button" 2 the closing quote is at index 12, so 11 characters from index 1
            // are the word and the rest starts at the blank before 2.
            Word word(rest_.substr(1, close - 1));
            rest_.remove_prefix(close + 1);
            return word;
        }
        const auto end = rest_.find_first_of(kBlanks);
        Word word(rest_.substr(0, end));
        // remove_prefix must not get npos, so a last bare word removes exactly what remains.
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
        return word;
    }
    /// Everything not read yet, without surrounding blanks.
    std::string_view Rest() const { return Trim(rest_); }

  private:
    std::string_view rest_;
};

/// Parses one command's arguments into `command`, or fails saying what is wrong.
using ArgumentParser = std::function<engine::Status(Words&, Command&)>;

/// The next word, or an error naming what was expected.
engine::Status Require(Words& words, std::string_view what, std::string& out) {
    auto word = words.Next();
    if (!word) {
        return engine::Failure(word.error());
    }
    // A quoted empty word is refused like a missing one, so a target or file name that passes here
    // is never empty.
    if (!*word || (*word)->empty()) {
        return engine::Failure("expected " + std::string(what));
    }
    out = std::move(**word);
    return {};
}

// Called last by parsers whose arguments are all single words. The command may already be filled
// in when this fails; ParseLine then drops the whole line.
engine::Status NothingMore(const Words& words) {
    if (!words.Rest().empty()) {
        return engine::Failure("unexpected '" + std::string(words.Rest()) +
                               "' at the end of the line");
    }
    return {};
}

engine::Status ReadSeconds(Words& words, double& seconds) {
    std::string word;
    if (engine::Status status = Require(words, "SECONDS", word); !status) {
        return status;
    }
    const auto number = ParseNumber(word);
    if (!number || *number < 0) {
        return engine::Failure("expected SECONDS, a number not below 0, got '" + word + "'");
    }
    // The limit itself is allowed: 86400 passes and 86401 fails.
    if (*number > kMaxScriptSeconds) {
        return engine::Failure("SECONDS " + word + " is above the limit of " +
                               std::to_string(static_cast<int>(kMaxScriptSeconds)) +
                               " (24 hours of game time)");
    }
    seconds = *number;
    return {};
}

// Makes the parser for a command without fields; T picks the variant alternative.
template <typename T>
ArgumentParser NoArguments() {
    return [](Words& words, Command& command) -> engine::Status {
        command = T{};
        return NothingMore(words);
    };
}

// Serves any command type whose one argument is a `target` member. A name with blanks has to be
// quoted in the script.
template <typename T>
ArgumentParser TargetOnly() {
    return [](Words& words, Command& command) -> engine::Status {
        T parsed;
        if (engine::Status status = Require(words, "TARGET", parsed.target); !status) {
            return status;
        }
        command = std::move(parsed);
        return NothingMore(words);
    };
}

/// The rest of the line as one text, possibly empty.
template <typename T, std::string T::*member>
ArgumentParser RestOfLine() {
    // Takes the text as it stands, so quotes and inner blanks are kept. Nothing can be left over,
    // and this parser cannot fail.
    return [](Words& words, Command& command) -> engine::Status {
        T parsed;
        parsed.*member = std::string(words.Rest());
        command = std::move(parsed);
        return {};
    };
}

engine::Status ParseFrames(Words& words, Command& command) {
    std::string word;
    if (engine::Status status = Require(words, "N, a number of frames", word); !status) {
        return status;
    }
    long long count = 0;
    const auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), count);
    // On overflow from_chars leaves count at 0, so the sign decides: a huge positive number is
    // above the limit, while a huge negative one falls through to the next check.
    const bool tooMany =
        failure == std::errc::result_out_of_range ? word.front() != '-' : count > kMaxScriptFrames;
    if (tooMany) {
        return engine::Failure("N " + word + " is above the limit of " +
                               std::to_string(kMaxScriptFrames) + " frames");
    }
    // The end must be reached as well, because from_chars stops at the first character it cannot
    // use: "1.5" would otherwise pass as 1.
    if (failure != std::errc() || end != word.data() + word.size() || count < 0) {
        return engine::Failure("expected N, a whole number of frames not below 0, got '" + word +
                               "'");
    }
    // The checks above keep count between 0 and kMaxScriptFrames, so the cast to int loses
    // nothing.
    command = FramesCommand{static_cast<int>(count)};
    return NothingMore(words);
}

engine::Status ParseWait(Words& words, Command& command) {
    WaitCommand wait;
    if (engine::Status status = ReadSeconds(words, wait.seconds); !status) {
        return status;
    }
    command = wait;
    return NothingMore(words);
}

engine::Status ParseHold(Words& words, Command& command) {
    HoldCommand hold;
    if (engine::Status status = Require(words, "TARGET", hold.target); !status) {
        return status;
    }
    if (engine::Status status = ReadSeconds(words, hold.seconds); !status) {
        return status;
    }
    command = std::move(hold);
    return NothingMore(words);
}

engine::Status ParseDrag(Words& words, Command& command) {
    DragCommand drag;
    if (engine::Status status = Require(words, "TARGET", drag.target); !status) {
        return status;
    }
    std::string to;
    if (engine::Status status = Require(words, "TO, an object or a world point x,y", to); !status) {
        return status;
    }
    // A point is tried first, so an object whose name reads as two numbers cannot be named this
    // way. "1.5,-2" gives the point and leaves `object` empty, which marks a point. A blank after
    // the comma needs quotes around the pair, since a bare word ends there.
    if (const auto point = ParseNumbers(to, 2)) {
        drag.to.point = {(*point)[0], (*point)[1]};
    } else {
        drag.to.object = std::move(to);
    }
    command = std::move(drag);
    return NothingMore(words);
}

engine::Status ParseType(Words& words, Command& command) {
    TypeCommand type;
    if (engine::Status status = Require(words, "TARGET", type.target); !status) {
        return status;
    }
    // The text is the raw rest of the line: it may be empty, and quotes in it are typed too.
    type.text = std::string(words.Rest());
    command = std::move(type);
    return {};
}

engine::Status ParseAccel(Words& words, Command& command) {
    // Reads the rest of the line rather than one word, so "0, -1, 0" works without quotes.
    const auto numbers = ParseNumbers(words.Rest(), 3);
    if (!numbers) {
        return engine::Failure(
            "expected X,Y,Z, three numbers in multiples of standard gravity, got '" +
            std::string(words.Rest()) + "'");
    }
    command = AccelCommand{{(*numbers)[0], (*numbers)[1], (*numbers)[2]}};
    return {};
}

// Require refuses an empty word, so a lone dash stands for empty text; a literal "-" therefore
// cannot be given.
std::string DashIsEmpty(std::string_view word) {
    return word == "-" ? std::string() : std::string(word);
}

engine::Status ParseIdfa(Words& words, Command& command) {
    IdfaCommand idfa;
    std::string id;
    if (engine::Status status = Require(words, "ID (- for an empty text)", id); !status) {
        return status;
    }
    std::string tracking;
    if (engine::Status status = Require(words, "TRACKING, true or false", tracking); !status) {
        return status;
    }
    if (tracking != "true" && tracking != "false") {
        return engine::Failure("expected TRACKING, true or false, got '" + tracking + "'");
    }
    // ERROR may hold blanks and is taken from the rest of the line, so its absence is checked here
    // instead of by Require. For "idfa - false not allowed" the id is empty, tracking is false and
    // the error is "not allowed".
    if (words.Rest().empty()) {
        return engine::Failure("expected ERROR (- for an empty text)");
    }
    idfa.advertisingId = DashIsEmpty(id);
    idfa.trackingEnabled = tracking == "true";
    idfa.error = DashIsEmpty(words.Rest());
    command = std::move(idfa);
    return {};
}

engine::Status ParseAdReady(Words& words, Command& command) {
    std::string word;
    if (engine::Status status = Require(words, "ready or unready", word); !status) {
        return status;
    }
    if (word != "ready" && word != "unready") {
        return engine::Failure("expected ready or unready, got '" + word + "'");
    }
    // Only the two accepted words get this far, so anything but "ready" means unready.
    command = AdReadyCommand{word == "ready"};
    return NothingMore(words);
}

engine::Status ParseAdResult(Words& words, Command& command) {
    // The accepted words are also spelled out in the two messages below; a new result has to be
    // added there too.
    static const std::map<std::string, sdk::ShowResult, std::less<>> kResults = {
        {"finished", sdk::ShowResult::Finished},
        {"skipped", sdk::ShowResult::Skipped},
        {"failed", sdk::ShowResult::Failed}};
    std::string word;
    if (engine::Status status = Require(words, "finished, skipped or failed", word); !status) {
        return status;
    }
    const auto found = kResults.find(word);
    if (found == kResults.end()) {
        return engine::Failure("expected finished, skipped or failed, got '" + word + "'");
    }
    command = AdResultCommand{found->second};
    return NothingMore(words);
}

engine::Status ParseScreenshot(Words& words, Command& command) {
    ScreenshotCommand screenshot;
    if (engine::Status status = Require(words, "FILE", screenshot.file); !status) {
        return status;
    }
    command = std::move(screenshot);
    return NothingMore(words);
}

// The table of command names, matched exactly and with case. It is built on the first call, and
// later calls return the same map, so iterators from separate calls can be compared. A new command
// needs an alternative in Command and an entry here.
const std::map<std::string, ArgumentParser, std::less<>>& Parsers() {
    static const std::map<std::string, ArgumentParser, std::less<>> parsers = {
        {"frames", ParseFrames},
        {"wait", ParseWait},
        {"click", TargetOnly<ClickCommand>()},
        {"press", TargetOnly<PressCommand>()},
        {"release", TargetOnly<ReleaseCommand>()},
        {"hold", ParseHold},
        {"tap", TargetOnly<TapCommand>()},
        {"drag", ParseDrag},
        {"type", ParseType},
        {"accel", ParseAccel},
        {"shake", NoArguments<ShakeCommand>()},
        {"pause", NoArguments<PauseCommand>()},
        {"resume", NoArguments<ResumeCommand>()},
        {"quit", NoArguments<QuitCommand>()},
        {"restart", NoArguments<RestartCommand>()},
        {"idfa", ParseIdfa},
        {"conversion", RestOfLine<ConversionCommand, &ConversionCommand::conversionData>()},
        {"conversion-fail", RestOfLine<ConversionFailCommand, &ConversionFailCommand::error>()},
        {"ad", ParseAdReady},
        {"ad-result", ParseAdResult},
        {"solve", NoArguments<SolveCommand>()},
        {"dump", NoArguments<DumpCommand>()},
        {"prefs", NoArguments<PrefsCommand>()},
        {"screenshot", ParseScreenshot},
    };
    return parsers;
}

/// Adds the line's command to `script`, or sets its error; blank and comment lines add nothing.
void ParseLine(std::string_view raw, std::string where, ParsedScript& script) {
    const std::string_view text = Trim(raw);
    // A '#' starts a comment only at the front of the line; further on it belongs to an argument.
    if (text.empty() || text.front() == '#') {
        return;
    }
    Words words(text);
    const engine::Result<std::optional<std::string>> read = words.Next();
    // A first word with an open quote counts as no name, and the message below then shows the
    // whole line as the unknown command.
    const std::optional<std::string> name = read ? *read : std::nullopt;
    const auto parser = name ? Parsers().find(*name) : Parsers().end();
    if (parser == Parsers().end()) {
        script.error = where + ": unknown command '" + name.value_or(std::string(text)) + "'";
        return;
    }
    // `where` is moved from here on, so later messages use line.where. FramesCommand is a
    // placeholder until the parser sets the real command.
    ScriptLine line{std::move(where), std::string(text), FramesCommand{}};
    if (const engine::Status parsed = parser->second(words, line.command); !parsed) {
        // For example "demo:3: wait: expected SECONDS, a number not below 0, got '-1'".
        script.error = line.where + ": " + *name + ": " + parsed.error();
        return;
    }
    script.lines.push_back(std::move(line));
}

}  // namespace

ParsedScript ParseScript(std::string_view text, std::string_view source) {
    ParsedScript script;
    int number = 0;
    while (script.error.empty() && !text.empty()) {
        const auto end = text.find('\n');
        // Blank and comment lines are counted too, so the number matches the line in the source
        // text.
        ++number;
        ParseLine(text.substr(0, end), std::string(source) + ":" + std::to_string(number), script);
        // The line feed goes with its line; one at the very end leaves the text empty and ends the
        // loop without an extra line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return script;
}

ParsedScript ParseScriptLines(const std::vector<std::string>& lines, std::string_view source) {
    ParsedScript script;
    for (std::size_t i = 0; i < lines.size() && script.error.empty(); ++i) {
        // A line feed is not among the blanks and would end up inside a word or text, so an
        // element holding one is refused.
        if (lines[i].find('\n') != std::string::npos) {
            script.error = std::string(source) + ":" + std::to_string(i + 1) +
                           ": a script line holds a line break";
            break;
        }
        ParseLine(lines[i], std::string(source) + ":" + std::to_string(i + 1), script);
    }
    return script;
}

}  // namespace app
