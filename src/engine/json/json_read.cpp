/*
 * Parses text whose top level must be an object, and words the messages for values of the wrong
 * type. Failures are returned rather than thrown, with the place given by PathText and the value
 * found by Describe.
 */
#include "bimbop/engine/json/json_read.h"

namespace engine::json_detail {

namespace {

std::string PathText(const JsonPath* path) {
    std::vector<const JsonPath*> segments;
    // The chain runs from the innermost value outwards, so it is collected first and then read in
    // reverse: member "a", index 2, member "b" becomes a[2].b.
    for (; path != nullptr; path = path->parent) {
        segments.push_back(path);
    }
    std::string text;
    for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) {
        if ((*segment)->member.empty()) {
            text += '[' + std::to_string((*segment)->index) + ']';
            continue;
        }
        if (!text.empty()) {
            text += '.';
        }
        text += (*segment)->member;
    }
    return text;
}

std::string Describe(const nlohmann::json& found) {
    // A number is quoted with its value, so a range error shows which number did not fit; other
    // values give just their type.
    if (found.is_number()) {
        return "number " + found.dump();
    }
    return found.type_name();
}

}  // namespace

Result<nlohmann::json> ParseObject(std::string_view text) {
    nlohmann::json document;
    // Every library error means unreadable text: besides syntax errors, a number beyond the
    // range of a double is reported as out_of_range.
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& failure) {
        return Failure(std::string("unreadable JSON: ") + failure.what());
    }
    if (!document.is_object()) {
        return Failure("top level: expected object, got " + Describe(document));
    }
    return document;
}

Failure TypeError(const JsonPath* path, std::string_view expected, const nlohmann::json& found) {
    return Failure("member '" + PathText(path) + "': expected " + std::string(expected) + ", got " +
                   Describe(found));
}

std::string IntegerTypeName(std::size_t bits, bool is_signed) {
    return (is_signed ? "" : "unsigned ") + std::to_string(bits) + "-bit integer";
}

}  // namespace engine::json_detail
