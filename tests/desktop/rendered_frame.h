#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/desktop/sdl_handles.h"

namespace app::desktop::testing {

/// An RGBA colour in bytes, as a PNG holds it.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    bool operator==(const Rgba&) const = default;
};

/// True when every channel differs by at most `tolerance`.
bool Near(Rgba left, Rgba right, int tolerance = 6);

/// A PNG read back into 32-bit RGBA pixels, addressed with the origin at the top-left.
class RenderedFrame {
  public:
    /// Throws std::runtime_error naming the file when it cannot be read.
    explicit RenderedFrame(const std::filesystem::path& png);
    explicit RenderedFrame(SurfacePtr surface);

    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }
    Rgba At(int x, int y) const;
    /// How many pixels in the box (corners included, clipped to the frame) are near `colour`.
    int CountNear(Rgba colour, int left, int top, int right, int bottom, int tolerance = 6) const;
    /// The number of distinct colours in the frame.
    int DistinctColours() const;

  private:
    SurfacePtr surface_;
};

}  // namespace app::desktop::testing
