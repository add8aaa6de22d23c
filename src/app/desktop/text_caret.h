#pragma once

#include <optional>
#include <string_view>

#include "app/text/font_metrics.h"
#include "engine/math/vector.h"
#include "engine/ui/text.h"

namespace app::desktop {

/// A text field's caret: an upright bar in the text's own units (origin at its box's centre,
/// y up).
struct CaretBar {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

/// The caret of a field showing `text` in a Text of `fontSize` and box `box`, drawn at
/// `pixelsPerUnit` screen pixels per unit: one line high, just after the last character as
/// the window lays the text out (TextPixelsAt, FitText, WrapLines, TextBlockTopLeft), so it
/// follows a shrunk or wrapped text; on the alignment's start point when the text is empty.
/// nullopt when the text is too small to draw.
std::optional<CaretBar> PlaceCaret(FontMetrics& metrics, std::string_view text, int fontSize,
                                   engine::Vector2 box, engine::TextAlignment alignment,
                                   float pixelsPerUnit);

}  // namespace app::desktop
