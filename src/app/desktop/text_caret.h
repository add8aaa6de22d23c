#pragma once

#include <string_view>

#include "app/desktop/text_textures.h"
#include "app/text/font_metrics.h"
#include "app/text/text_fit.h"

namespace app::desktop {

/// A text field's caret within its text's block of lines, in the pixels the text is rendered
/// with (y down from the block's top-left corner).
struct CaretPlace {
    /// The laid-out lines' size: where the block sits when no texture is drawn (empty text).
    int blockWidth = 0;
    int blockHeight = 0;
    /// The bar: one line high, starting just after the last character.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

/// The caret of a field showing `text` in a box of `box` (TextPixelsAt; pixelSize at least 1),
/// laid out as the window lays the text out (FitText, WrapLines, lines aligned by `align`), so
/// that it follows a shrunk or wrapped text; on the alignment's start point when the text is
/// empty.
CaretPlace PlaceCaret(FontMetrics& metrics, std::string_view text, const TextPixels& box,
                      LineAlign align);

}  // namespace app::desktop
