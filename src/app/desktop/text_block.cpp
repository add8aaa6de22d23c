/*
 * Places a block of text lines in its box by splitting the alignment into a column, found by name,
 * and a row, found by arithmetic on its value.
 */
#include "app/desktop/text_block.h"

namespace app::desktop {

namespace {

// -1 for the top row of alignments, 0 for the middle, 1 for the bottom.
int RowOf(engine::TextAlignment alignment) {
    // Relies on the alignments being numbered from 0 in rows of three, top row first: value 4
    // gives 4 / 3 - 1 = 0, the middle.
    return static_cast<int>(alignment) / 3 - 1;
}

}  // namespace

LineAlign LineAlignOf(engine::TextAlignment alignment) {
    switch (alignment) {
        case engine::TextAlignment::UpperLeft:
        case engine::TextAlignment::MiddleLeft:
        case engine::TextAlignment::LowerLeft:
            return LineAlign::Left;
        case engine::TextAlignment::UpperRight:
        case engine::TextAlignment::MiddleRight:
        case engine::TextAlignment::LowerRight:
            return LineAlign::Right;
        default:
            return LineAlign::Center;
    }
}

engine::Vector2 TextBlockTopLeft(engine::Vector2 box, engine::Vector2 size,
                                 engine::TextAlignment alignment) {
    float left = -size.x * 0.5f;
    if (const LineAlign align = LineAlignOf(alignment); align == LineAlign::Left) {
        left = -box.x * 0.5f;
    } else if (align == LineAlign::Right) {
        left = box.x * 0.5f - size.x;
    }
    const int row = RowOf(alignment);
    // For a box 100 high and a block 30 high, the top edge is at 50, 15 or -20 for the three rows.
    // A block taller than the box spills over the edge it is not aligned to.
    const float top = row < 0 ? box.y * 0.5f : (row == 0 ? size.y * 0.5f : -box.y * 0.5f + size.y);
    return {left, top};
}

}  // namespace app::desktop
