/*
 * Measures and wraps UTF-8 text with FreeType at a given pixel size. Measure asks WrapLines for
 * the lines, WrapLines asks LineWidth whether the next word still fits, and LineWidth sums cached
 * advances and kerning. They share one face whose current size is state, so code that reads
 * size-dependent values from it calls SetSize first.
 */
#include "app/font_metrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

namespace app {

namespace {

// The code points of UTF-8 text; a malformed byte reads as U+FFFD, as the renderer shows it.
std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        // The mask keeps the payload bits of the lead byte: for length 3 it is 0x7F >> 3 = 0x0F,
        // so 0xE2 contributes 0x2.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const std::size_t at = i + static_cast<std::size_t>(k);
            if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            point = (point << 6) | (static_cast<unsigned char>(text[at]) & 0x3F);
        }
        if (length == 0) {
            points.push_back(U'\uFFFD');
            // Only the lead byte is skipped, so a cut sequence yields one U+FFFD per byte: E2 82
            // followed by "a" reads as two of them and then "a".
            ++i;
        } else {
            points.push_back(point);
            i += static_cast<std::size_t>(length);
        }
    }
    return points;
}

// The parts are views into the text, which must outlive them. Empty parts are kept, so an empty
// text gives one empty part and two separators in a row give an empty part between them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

}  // namespace

// Owns the FreeType handles. The face is released before the library it was opened from, and null
// checks cover a constructor that failed halfway.
struct FontMetrics::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int pixelSize = 0;
    ~Face() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

// When either step throws, face_ is already built, so its destructor still frees whatever was
// opened.
FontMetrics::FontMetrics(const std::filesystem::path& fontFile)
    : face_(std::make_unique<Face>()), file_(fontFile) {
    if (FT_Init_FreeType(&face_->library) != 0) {
        throw std::runtime_error("font " + file_.string() + ": FreeType does not start");
    }
    if (FT_New_Face(face_->library, file_.c_str(), 0, &face_->face) != 0) {
        throw std::runtime_error("font " + file_.string() + ": FreeType cannot open it");
    }
}

// Defined here because unique_ptr can delete a Face only where the type is complete.
FontMetrics::~FontMetrics() = default;

void FontMetrics::SetSize(int pixelSize) {
    if (face_->pixelSize != pixelSize) {
        if (FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(std::max(pixelSize, 1))) != 0) {
            throw std::runtime_error("font " + file_.string() + ": no size " +
                                     std::to_string(pixelSize) + " px");
        }
        face_->pixelSize = pixelSize;
    }
}

int FontMetrics::LineSkip(int pixelSize) {
    // For example, a height of 1200 (18.75 px) gives 1263 >> 6 = 19.
    SetSize(pixelSize);
    // 26.6 fixed point, rounded up as the text renderer does.
    return static_cast<int>((face_->face->size->metrics.height + 63) >> 6);
}

int FontMetrics::LineWidth(std::string_view line, int pixelSize) {
    int width = 0;
    FT_UInt previous = 0;
    for (const char32_t point : CodePoints(line)) {
        const FT_UInt glyph = FT_Get_Char_Index(face_->face, point);
        // The entry starts at 0 and stays so when the glyph does not load, so a failing glyph adds
        // no width and is not tried again.
        auto [cached, missing] = advances_.try_emplace({pixelSize, point}, 0);
        if (missing) {
            SetSize(pixelSize);
            if (FT_Load_Glyph(face_->face, glyph, FT_LOAD_DEFAULT) == 0) {
                // Adding 32, half a pixel in 26.6, rounds to the nearest pixel: 680 (10.625 px)
                // becomes 712 >> 6 = 11.
                cached->second = static_cast<int>((face_->face->glyph->advance.x + 32) >> 6);
            }
        }
        width += cached->second;
        // Index 0 is both the start of the line and a glyph the font lacks; neither is kerned with
        // what follows. The size is set again because a cached advance skips the call above.
        if (previous != 0 && FT_HAS_KERNING(face_->face)) {
            SetSize(pixelSize);
            FT_Vector kerning{};
            FT_Get_Kerning(face_->face, previous, glyph, FT_KERNING_DEFAULT, &kerning);
            width += static_cast<int>(kerning.x >> 6);
        }
        previous = glyph;
    }
    return width;
}

std::vector<std::string> FontMetrics::WrapLines(std::string_view text, int pixelSize,
                                                int wrapWidth) {
    std::vector<std::string> lines;
    for (const std::string_view paragraph : Split(text, '\n')) {
        if (wrapWidth <= 0) {
            lines.emplace_back(paragraph);
            continue;
        }
        std::string line;
        for (const std::string_view word : Split(paragraph, ' ')) {
            // An empty line takes the word without a space, so leading spaces of a paragraph
            // vanish when wrapping is on.
            if (line.empty()) {
                line = word;
                continue;
            }
            std::string longer = line + " " + std::string(word);
            if (LineWidth(longer, pixelSize) <= wrapWidth) {
                line = std::move(longer);
            } else {
                lines.push_back(std::move(line));
                line = word;
            }
        }
        // Pushed even when empty, so a blank paragraph still takes one line of height in Measure.
        lines.push_back(std::move(line));
    }
    return lines;
}

TextExtent FontMetrics::Measure(std::string_view text, int pixelSize, int wrapWidth) {
    TextExtent extent;
    const std::vector<std::string> lines = WrapLines(text, pixelSize, wrapWidth);
    for (const std::string& line : lines) {
        extent.width = std::max(extent.width, LineWidth(line, pixelSize));
        if (wrapWidth > 0) {
            for (const std::string_view word : Split(line, ' ')) {
                extent.wordTooWide |= LineWidth(word, pixelSize) > wrapWidth;
            }
        }
    }
    extent.height = static_cast<int>(lines.size()) * LineSkip(pixelSize);
    return extent;
}

}  // namespace app
