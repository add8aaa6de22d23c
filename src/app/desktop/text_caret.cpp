#include "app/desktop/text_caret.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/desktop/text_block.h"
#include "app/text/text_fit.h"

namespace app::desktop {

namespace {

// A bar this many ems wide reads as a caret next to the bold face's strokes (about 0.15 em)
// without being taken for a letter "l".
constexpr float kCaretWidthEms = 0.06f;

}  // namespace

std::optional<CaretBar> PlaceCaret(FontMetrics& metrics, std::string_view text, int fontSize,
                                   engine::Vector2 box, engine::TextAlignment alignment,
                                   float pixelsPerUnit) {
    const TextPixels pixels = TextPixelsAt(fontSize, box, pixelsPerUnit);
    if (pixels.pixelSize < 1) {
        return std::nullopt;
    }
    // The same fit and line breaks as the drawn text, so the bar follows its last line.
    TextFit fit;
    fit.pixelSize = pixels.pixelSize;
    if (!text.empty()) {
        fit = FitText(metrics, text, pixels);
    }
    const std::vector<std::string> lines = metrics.WrapLines(text, fit.pixelSize, pixels.boxWidth);
    const int lineSkip = metrics.LineSkip(fit.pixelSize);
    const int lastWidth = lines.empty() ? 0 : metrics.LineWidth(lines.back(), fit.pixelSize);
    const int lineCount = std::max<int>(1, static_cast<int>(lines.size()));

    const float perPixel = static_cast<float>(fontSize) / static_cast<float>(pixels.pixelSize);
    const engine::Vector2 block{static_cast<float>(fit.extent.width) * perPixel,
                                static_cast<float>(lineCount * lineSkip) * perPixel};
    const engine::Vector2 topLeft = TextBlockTopLeft(box, block, alignment);

    CaretBar bar;
    bar.width =
        std::max(1.0f, std::round(kCaretWidthEms * static_cast<float>(fit.pixelSize))) * perPixel;
    bar.height = static_cast<float>(lineSkip) * perPixel;
    bar.top = topLeft.y - static_cast<float>((lineCount - 1) * lineSkip) * perPixel;
    // Lines are placed in the block as the renderer places them: flush left, centred (on whole
    // pixels) or flush right.
    int lineLeft = 0;
    const LineAlign align = LineAlignOf(alignment);
    if (align == LineAlign::Center) {
        lineLeft = (fit.extent.width - lastWidth) / 2;
    } else if (align == LineAlign::Right) {
        lineLeft = fit.extent.width - lastWidth;
    }
    bar.left = topLeft.x + static_cast<float>(lineLeft + lastWidth) * perPixel;
    if (text.empty()) {
        // On the start point itself: the middle of a centred text, inside the right edge.
        bar.left -= align == LineAlign::Center  ? bar.width * 0.5f
                    : align == LineAlign::Right ? bar.width
                                                : 0.0f;
    }
    return bar;
}

}  // namespace app::desktop
