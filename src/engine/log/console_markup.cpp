/*
 * Walks a log line from one '<' to the next, copying the text between and deciding at each whether
 * a colour tag starts there. Recognised tags are dropped or, on a terminal, replaced by escape
 * codes. TagColour has three answers: not a tag, a tag with a colour, and a tag whose name is
 * unknown. Open tags are not remembered, so opening and closing tags need not balance.
 */
#include "engine/log/console_markup.h"

#include <array>
#include <cctype>
#include <optional>

namespace engine {

namespace {

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";
constexpr std::string_view kReset = "\033[0m";

struct Rgb {
    int red;
    int green;
    int blue;
};

struct NamedColour {
    std::string_view name;
    Rgb rgb;
};

// Names here must be lowercase, since TagColour lowers only the tag's letters before comparing.
constexpr std::array kNamedColours{
    NamedColour{"black", {0, 0, 0}},           NamedColour{"white", {255, 255, 255}},
    NamedColour{"red", {255, 0, 0}},           NamedColour{"green", {0, 128, 0}},
    NamedColour{"lime", {0, 255, 0}},          NamedColour{"blue", {0, 0, 255}},
    NamedColour{"yellow", {255, 255, 0}},      NamedColour{"cyan", {0, 255, 255}},
    NamedColour{"aqua", {0, 255, 255}},        NamedColour{"magenta", {255, 0, 255}},
    NamedColour{"orange", {255, 165, 0}},      NamedColour{"grey", {128, 128, 128}},
    NamedColour{"gray", {128, 128, 128}},      NamedColour{"brown", {165, 42, 42}},
    NamedColour{"purple", {128, 0, 128}},      NamedColour{"silver", {192, 192, 192}},
    NamedColour{"lightblue", {173, 216, 230}},
};

// Builds the value digit by digit: "a5" gives 10, then 10 * 16 + 5 = 165. A character that is not
// a hex digit gives nullopt.
std::optional<int> HexPair(std::string_view text) {
    int value = 0;
    for (const char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
            return std::nullopt;
        }
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) != 0
                                  ? c - '0'
                                  : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    return value;
}

/// The colour a tag's value names: #RRGGBB, #RRGGBBAA or a name. A valid tag with an unknown
/// name sets no colour but is still removed.
std::optional<std::optional<Rgb>> TagColour(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        // Seven characters are '#' and three pairs; nine add the alpha pair.
        if (value.size() != 7 && value.size() != 9) {
            return std::nullopt;
        }
        // The alpha pair is checked too, although the result drops it: a bad one leaves the whole
        // tag as text.
        for (std::size_t i = 1; i < value.size(); i += 2) {
            if (!HexPair(value.substr(i, 2))) {
                return std::nullopt;
            }
        }
        // The loop above has already parsed these pairs, so none of the dereferences meets an
        // empty optional.
        return Rgb{*HexPair(value.substr(1, 2)), *HexPair(value.substr(3, 2)),
                   *HexPair(value.substr(5, 2))};
    }
    if (value.empty()) {
        return std::nullopt;
    }
    for (const char c : value) {
        if (std::isalpha(static_cast<unsigned char>(c)) == 0) {
            return std::nullopt;
        }
    }
    for (const NamedColour& named : kNamedColours) {
        // The sizes must match first, because this form of std::equal reads as many characters
        // from the name as `value` has.
        if (named.name.size() == value.size() &&
            std::equal(value.begin(), value.end(), named.name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            })) {
            return std::optional<Rgb>(named.rgb);
        }
    }
    // An outer optional holding an empty inner one: the tag is removed without a colour. Returning
    // nullopt here would leave the tag in the text.
    return std::optional<Rgb>();
}

}  // namespace

std::string ConsoleText(std::string_view line, bool terminal, std::string_view restore) {
    std::string text;
    text.reserve(line.size());
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t tag = line.find('<', at);
        text.append(line.substr(at, tag == std::string_view::npos ? tag : tag - at));
        if (tag == std::string_view::npos) {
            break;
        }
        const std::string_view rest = line.substr(tag);
        if (rest.starts_with(kClose)) {
            if (terminal) {
                // A closing tag goes back to the line's own colour, not to that of an enclosing
                // tag, so nested colours do not resume.
                text.append(kReset).append(restore);
            }
            at = tag + kClose.size();
            continue;
        }
        // `end` counts from the '<'. In "<color=red>" it is 10 and the opening part is 7 long, so
        // the value has 3 characters and scanning resumes 11 past the '<'.
        const std::size_t end = rest.find('>');
        if (rest.starts_with(kOpen) && end != std::string_view::npos) {
            if (const auto colour = TagColour(rest.substr(kOpen.size(), end - kOpen.size()))) {
                if (terminal && *colour) {
                    const Rgb& rgb = **colour;
                    text.append("\033[38;2;" + std::to_string(rgb.red) + ";" +
                                std::to_string(rgb.green) + ";" + std::to_string(rgb.blue) + "m");
                }
                at = tag + end + 1;
                continue;
            }
        }
        // Keeps only the '<' and scans on from the next character, so in "<<color=red>" the second
        // '<' is still found as a tag.
        text.push_back('<');
        at = tag + 1;
    }
    return text;
}

}  // namespace engine
