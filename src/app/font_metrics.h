#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

/// The font every text is drawn with, under the assets folder.
inline constexpr const char* kFontFile = "fonts/DejaVuSans-Bold.ttf";

/// How a text block lays out at one pixel size.
struct TextExtent {
    /// The widest line, in pixels.
    int width = 0;
    /// Every line's height together, in pixels.
    int height = 0;
    /// True when one word alone is wider than the wrap width.
    bool wordTooWide = false;
};

/// Measures and breaks texts with one TrueType font through FreeType, with the hinted glyph
/// advances and line spacing the window draws them with, so that a headless check and the
/// screen agree on where lines break and how much room a text takes. Main thread only.
class FontMetrics {
  public:
    /// Throws std::runtime_error naming the font file when FreeType cannot open it.
    explicit FontMetrics(const std::filesystem::path& fontFile);
    ~FontMetrics();
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    /// The width of one line of UTF-8 text (no line breaks) at `pixelSize`.
    int LineWidth(std::string_view line, int pixelSize);
    /// The distance from one line's top to the next at `pixelSize`.
    int LineSkip(int pixelSize);
    /// The lines of the text at `pixelSize`: broken at newlines, and between words wherever a
    /// line would grow wider than `wrapWidth` pixels (0: only at newlines). A word wider than
    /// the wrap width keeps a line of its own.
    std::vector<std::string> WrapLines(std::string_view text, int pixelSize, int wrapWidth);
    /// WrapLines measured.
    TextExtent Measure(std::string_view text, int pixelSize, int wrapWidth);

  private:
    struct Face;
    std::unique_ptr<Face> face_;
    std::filesystem::path file_;
    // Hinted advances in pixels by (pixel size, code point): texts share most of their glyphs.
    std::map<std::pair<int, char32_t>, int> advances_;
    void SetSize(int pixelSize);
};

}  // namespace app
