/*
 * Finds the label rectangle in an SVG by searching its text with regular expressions, without an
 * XML parser, and rescales its corners to fractions of the viewBox.
 */
#include "app/art/label_area.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace app {

namespace {

std::optional<float> Attribute(const std::string& element, const std::string& name) {
    // The whitespace before the name keeps "x" from matching inside "rx", and a value with a unit,
    // such as "50px", does not match at all.
    const std::regex pattern("\\s" + name + "=\"\\s*([-0-9.]+)\\s*\"");
    std::smatch match;
    if (!std::regex_search(element, match, pattern)) {
        return std::nullopt;
    }
    return std::stof(match[1].str());
}

}  // namespace

std::optional<LabelArea> ReadLabelArea(const std::filesystem::path& svg) {
    std::ifstream in(svg);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    std::smatch root;
    std::smatch rect;
    static const std::regex kViewBox(
        "viewBox=\"\\s*([-0-9.]+)[\\s,]+([-0-9.]+)[\\s,]+([0-9.]+)"
        "[\\s,]+([0-9.]+)\\s*\"");
    static const std::regex kRect("<rect[^>]*\\sid=\"label-area\"[^>]*>");
    if (!std::regex_search(source, root, kViewBox) || !std::regex_search(source, rect, kRect)) {
        return std::nullopt;
    }
    const std::string element = " " + rect[0].str();
    const auto x = Attribute(element, "x");
    const auto y = Attribute(element, "y");
    const auto width = Attribute(element, "width");
    const auto height = Attribute(element, "height");
    const float left = std::stof(root[1].str());
    const float top = std::stof(root[2].str());
    const float boxWidth = std::stof(root[3].str());
    const float boxHeight = std::stof(root[4].str());
    if (!x || !y || !width || !height || boxWidth <= 0 || boxHeight <= 0) {
        return std::nullopt;
    }
    // The viewBox origin is subtracted first, as it need not be zero. With viewBox "0 0 200 100"
    // and a rect at x 50, y 20, 100 wide and 40 high, low is (0.25, 0.2) and high is (0.75, 0.6).
    return LabelArea{{(*x - left) / boxWidth, (*y - top) / boxHeight},
                     {(*x + *width - left) / boxWidth, (*y + *height - top) / boxHeight}};
}

}  // namespace app
