#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bimbop/engine/platform/resources.h"

namespace app::desktop {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// The highest alpha in one pixel row of a 32-bit surface.
Uint8 RowAlpha(SDL_Surface& surface, int y) {
    Uint8 most = 0;
    const auto* row = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch;
    for (int x = 0; x < surface.w; ++x) {
        Uint32 pixel = 0;
        std::memcpy(&pixel, row + x * 4, sizeof pixel);
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        Uint8 a = 0;
        SDL_GetRGBA(pixel, surface.format, &r, &g, &b, &a);
        most = std::max(most, a);
    }
    return most;
}

// Pictures drawn free-standing on the page: their outline must end inside the picture, not
// at its edge, or a part looks cut off flat (the bunny's ears).
TEST(PictureEdges, FreeStandingPicturesAreNotCutAtTheTop) {
    for (const char* name : {"bunny"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path file =
            engine::Resources::AssetsRoot() / "art" / (std::string(name) + ".svg");
        std::unique_ptr<SDL_Surface, SurfaceFree> loaded(IMG_Load(file.c_str()));
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        std::unique_ptr<SDL_Surface, SurfaceFree> surface(
            SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        EXPECT_EQ(RowAlpha(*surface, 0), 0) << "the top row is drawn on";
        EXPECT_EQ(RowAlpha(*surface, 1), 0) << "the second row is drawn on";
    }
}

}  // namespace
}  // namespace app::desktop
