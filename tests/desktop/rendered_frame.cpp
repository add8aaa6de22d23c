/*
 * Turns a PNG or an SDL surface into 32-bit RGBA so that tests can ask about single pixels and
 * count colours. Both constructors convert once, which lets At index bytes directly; CountNear and
 * DistinctColours then read their pixels through At.
 */
#include "rendered_frame.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>

namespace app::desktop::testing {

bool Near(Rgba left, Rgba right, int tolerance) {
    return std::abs(left.r - right.r) <= tolerance && std::abs(left.g - right.g) <= tolerance &&
           std::abs(left.b - right.b) <= tolerance && std::abs(left.a - right.a) <= tolerance;
}

RenderedFrame::RenderedFrame(const std::filesystem::path& png) {
    SurfacePtr loaded(IMG_Load(png.c_str()));
    if (loaded == nullptr) {
        throw std::runtime_error("cannot read " + png.string() + ": " + IMG_GetError());
    }
    surface_.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

RenderedFrame::RenderedFrame(SurfacePtr surface)
    : surface_(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0)) {}

// `pitch` is the length of a row in bytes and may exceed width * 4, so rows are stepped by it.
// Coordinates are not checked: the caller keeps them inside the frame.
Rgba RenderedFrame::At(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const std::uint8_t* pixel = row + x * 4;
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

int RenderedFrame::CountNear(Rgba colour, int left, int top, int right, int bottom,
                             int tolerance) const {
    int count = 0;
    // Clipping first keeps At in range: a right edge of 600 on a 540-wide frame becomes 539.
    for (int y = std::max(top, 0); y <= std::min(bottom, Height() - 1); ++y) {
        for (int x = std::max(left, 0); x <= std::min(right, Width() - 1); ++x) {
            count += Near(At(x, y), colour, tolerance) ? 1 : 0;
        }
    }
    return count;
}

int RenderedFrame::DistinctColours() const {
    std::set<std::uint32_t> colours;
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            const Rgba c = At(x, y);
            colours.insert(std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 |
                           std::uint32_t{c.b} << 8 | c.a);
        }
    }
    return static_cast<int>(colours.size());
}

}  // namespace app::desktop::testing
