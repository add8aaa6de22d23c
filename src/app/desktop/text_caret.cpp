#include "app/desktop/text_caret.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace app::desktop {

namespace {

// A bar this many ems wide reads as a caret next to the bold face's strokes (about 0.15 em)
// without being taken for a letter "l".
constexpr float kCaretWidthEms = 0.06f;

}  // namespace

CaretPlace PlaceCaret(FontMetrics& metrics, std::string_view text, const TextPixels& box,
                      LineAlign align) {
    TextFit fit;
    fit.pixelSize = box.pixelSize;
    if (!text.empty()) {
        fit = FitText(metrics, text, box);
    }
    const std::vector<std::string> lines = metrics.WrapLines(text, fit.pixelSize, box.boxWidth);
    const int lineSkip = metrics.LineSkip(fit.pixelSize);
    const int lastWidth = metrics.LineWidth(lines.back(), fit.pixelSize);

    CaretPlace place;
    place.blockWidth = fit.extent.width;
    place.blockHeight = static_cast<int>(lines.size()) * lineSkip;
    place.width = std::max(
        1, static_cast<int>(std::lround(kCaretWidthEms * static_cast<float>(fit.pixelSize))));
    place.height = lineSkip;
    place.top = place.blockHeight - lineSkip;
    // The last line's left edge as the text renderer places it: flush left, centred on whole
    // pixels, or flush right.
    int lineLeft = 0;
    if (align == LineAlign::Center) {
        lineLeft = (place.blockWidth - lastWidth) / 2;
    } else if (align == LineAlign::Right) {
        lineLeft = place.blockWidth - lastWidth;
    }
    place.left = lineLeft + lastWidth;
    if (text.empty()) {
        // On the start point itself: the middle of a centred text, inside the right edge.
        place.left -= align == LineAlign::Center  ? place.width / 2
                      : align == LineAlign::Right ? place.width
                                                  : 0;
    }
    return place;
}

}  // namespace app::desktop
