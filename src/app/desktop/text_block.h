#pragma once

#include "app/desktop/text_textures.h"
#include "bimbop/engine/math/vector.h"
#include "engine/ui/text.h"

namespace app::desktop {

/// The horizontal part of a text's alignment.
LineAlign LineAlignOf(engine::TextAlignment alignment);

/// Where a block of lines `size` big sits in a text's box of `box`, by the text's alignment:
/// its top-left corner in the text's own units (origin at the box's centre, y up).
engine::Vector2 TextBlockTopLeft(engine::Vector2 box, engine::Vector2 size,
                                 engine::TextAlignment alignment);

}  // namespace app::desktop
