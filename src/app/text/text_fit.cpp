/*
 * Converts a font size and box to whole screen pixels, then steps the size down until the measured
 * text fits that box.
 */
#include "app/text/text_fit.h"

#include <algorithm>
#include <cmath>

namespace app {

TextPixels TextPixelsAt(int fontSize, engine::Vector2 size, float pixelsPerUnit) {
    TextPixels pixels;
    pixels.pixelSize = static_cast<int>(std::lround(static_cast<float>(fontSize) * pixelsPerUnit));
    if (pixels.pixelSize < 1) {
        pixels.pixelSize = 0;
        return pixels;
    }
    // Reference units per drawn pixel after rounding: size 15 at 0.5 gives 8 pixels, so a box 150
    // wide becomes 80, not 75.
    const float perPixel = static_cast<float>(fontSize) / static_cast<float>(pixels.pixelSize);
    pixels.boxWidth = std::max(1, static_cast<int>(std::floor(size.x / perPixel)));
    pixels.boxHeight = static_cast<int>(std::floor(size.y / perPixel));
    return pixels;
}

TextFit FitText(FontMetrics& metrics, std::string_view text, const TextPixels& box) {
    TextFit fit;
    fit.fullSize = box.pixelSize;
    // Adding 99 rounds up: 41 pixels gives (2460 + 99) / 100 = 25.
    fit.smallestSize = std::max(1, (box.pixelSize * kSmallestTextPercent + 99) / 100);
    for (int size = fit.fullSize; size >= fit.smallestSize; --size) {
        fit.pixelSize = size;
        fit.extent = metrics.Measure(text, size, box.boxWidth);
        fit.fits = !fit.extent.wordTooWide && fit.extent.height <= box.boxHeight;
        if (fit.fits) {
            break;
        }
    }
    return fit;
}

}  // namespace app
