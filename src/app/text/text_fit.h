#pragma once

#include <string_view>

#include "app/text/font_metrics.h"
#include "bimbop/engine/math/vector.h"

namespace app {

/// How small a text that does not fit its box may be drawn, in percent of its own pixel size
/// (rounded up).
/// At 60 % a question (60–64 reference pixels) comes down to the size of a tip (34–44), and a
/// 40-pixel caption in the 540 x 960 window to 12 pixels, the smallest the bold face still reads
/// well at on a phone; a text that needs less room than that needs a wider box or fewer words.
inline constexpr int kSmallestTextPercent = 60;

/// A text's glyph size and box in the pixels of one screen.
struct TextPixels {
    /// The glyph height the text's own font size comes to on that screen.
    int pixelSize = 0;
    /// The box's width and height, in the same pixels.
    int boxWidth = 0;
    int boxHeight = 0;

    bool operator==(const TextPixels&) const = default;
};

/// A text of `fontSize` in a box of `size` (reference pixels), drawn at `pixelsPerUnit`
/// screen pixels per reference pixel. The box is measured in units of the rounded pixel size,
/// as the window draws it; pixelSize is 0 when the text is too small to draw.
TextPixels TextPixelsAt(int fontSize, engine::Vector2 size, float pixelsPerUnit);

/// The size a text is laid out at in its box.
struct TextFit {
    /// The pixel size its lines are drawn at: its own, or smaller when they do not fit.
    int pixelSize = 0;
    /// Its own pixel size, and the smallest it may shrink to (kSmallestTextPercent of it).
    int fullSize = 0;
    int smallestSize = 0;
    /// Its lines at pixelSize, broken between words within the box's width.
    TextExtent extent;
    /// False when even at smallestSize a word is wider than the box or the lines are taller
    /// than it; it is then laid out at smallestSize and spills over.
    bool fits = false;
};

/// The one rule by which texts fit their boxes, shared by the window and the level check: the
/// text's lines are broken between words within the box's width; when a word is still wider
/// than the box or the lines are taller than it, the pixel size steps down one pixel at a time,
/// to kSmallestTextPercent of its own size, until they fit. A text that fits at its own size is
/// laid out at it. `box.pixelSize` must be at least 1.
TextFit FitText(FontMetrics& metrics, std::string_view text, const TextPixels& box);

}  // namespace app
