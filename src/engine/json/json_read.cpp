/*
 * Parses JSON text into a document and words the errors for the templates that fill records from
 * it. Those templates link a path on the stack as they descend, and TypeError turns it into text
 * only once a value has the wrong type or range.
 */
#include "engine/json/json_read.h"

namespace engine::json_detail {

namespace {

// The links run from the failing value up to the top, so they are collected first and then walked
// backwards. Member "id" of element 2 of "items" gives "items[2].id": an index joins without a
// dot.
std::string PathText(const JsonPath* path) {
    std::vector<const JsonPath*> segments;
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
    // A number is shown with its value because it can be of the right kind and still fail, as 300
    // does for an 8-bit integer.
    if (found.is_number()) {
        return "number " + found.dump();
    }
    return found.type_name();
}

}  // namespace

std::optional<nlohmann::json> ParseObject(std::string_view text, std::string& error) {
    nlohmann::json document;
    // Every library error means unreadable text: besides syntax errors, a number beyond the
    // range of a double is reported as out_of_range.
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& failure) {
        error = std::string("unreadable JSON: ") + failure.what();
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = "top level: expected object, got " + Describe(document);
        return std::nullopt;
    }
    return document;
}

bool TypeError(const JsonPath* path, std::string_view expected, const nlohmann::json& found,
               std::string& error) {
    error = "member '" + PathText(path) + "': expected " + std::string(expected) + ", got " +
            Describe(found);
    return false;
}

std::string IntegerTypeName(std::size_t bits, bool is_signed) {
    return (is_signed ? "" : "unsigned ") + std::to_string(bits) + "-bit integer";
}

}  // namespace engine::json_detail
