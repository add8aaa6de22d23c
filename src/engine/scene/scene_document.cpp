#include "engine/scene/scene_document.h"

#include <fstream>
#include <sstream>

namespace engine::scene_detail {

namespace {

// nlohmann's message reads "[json.exception.parse_error.101] parse error at line 3, column 5:
// syntax error ..."; the place is reported separately, so only the reason after it is kept.
std::string Reason(const nlohmann::json::parse_error& failure) {
    const std::string message = failure.what();
    const std::size_t column = message.find("column ");
    const std::size_t colon = message.find(": ", column == std::string::npos ? 0 : column);
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

}  // namespace

std::optional<nlohmann::json> ParseSceneText(std::string_view text, std::string_view name,
                                             std::string& error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& failure) {
        // `byte` counts the characters read, so the failing one is at byte - 1.
        const std::size_t end = std::min<std::size_t>(failure.byte, text.size() + 1);
        std::size_t line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i + 1 < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        const std::size_t column = end - lineStart;
        error = std::string(name) + ":" + std::to_string(line) + ":" + std::to_string(column) +
                ": invalid JSON: " + Reason(failure);
        return std::nullopt;
    }
}

std::optional<nlohmann::json> ReadSceneFile(const std::filesystem::path& file,
                                            std::string_view name, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::string(name) + ": cannot read the file";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseSceneText(text.str(), name, error);
}

}  // namespace engine::scene_detail
