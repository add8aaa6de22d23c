#pragma once

#include "bimbop/engine/math/vector.h"

namespace engine {

/// The screen as the backend reports it through the device facts.
struct Screen {
    /// Width in pixels.
    static int Width();
    /// Height in pixels.
    static int Height();
    static Vector2 Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
};

}  // namespace engine
