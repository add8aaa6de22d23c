/*
 * Loads small JSON scenes into an engine world, draws them off screen and compares pixels with
 * values worked out from the canvas mapping. One fixture runs headless frames and goes through a
 * PNG file; the other points the asset root at a temporary folder, so that a test can write its
 * own sprites, and reads the drawn surface directly. Both depend on a shared screen size, which
 * must be set before a scene is loaded and drawn.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "../engine/input/screen_guard.h"
#include "app/desktop/offscreen_render.h"
#include "app/desktop/sdl_handles.h"
#include "app/desktop/sprite_textures.h"
#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/platform/resources.h"
#include "bimbop/engine/runtime/engine_runtime.h"
#include "engine/scene/scene_loader.h"
#include "rendered_frame.h"
#include "support/temp_dir.h"

namespace app::desktop {
namespace {

using testing::Rgba;

// The same colour as the #F0E6D2 of the Background image in Render (F0 = 240, E6 = 230, D2 = 210).
// Change both together, or the checks for an empty spot fail.
constexpr Rgba kBackground{240, 230, 210};

// A 540 x 960 window over a 1080 x 1920 canvas matching its width: a reference pixel (x, y)
// from the centre is window pixel (270 + x / 2, 480 - y / 2).
class SceneRendererTest : public ::testing::Test {
  protected:
    SceneRendererTest() { engine::RegisterEngineComponents(); }

    // Splices `objects` into the canvas's children after a Background that fills the reference
    // area. The text must be one or more JSON objects parted by commas: an empty string would
    // leave a comma with nothing behind it.
    testing::RenderedFrame Render(const std::string& objects, int frames = 1) {
        const engine::SceneLoadResult loaded =
            engine::SceneLoader::LoadFromString(runtime.GetWorld(), R"({"objects": [
              {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
               "children": [
                {"name": "Background", "components": [{"type": "Image", "fields": {
                  "size": [1080, 1920], "color": "#F0E6D2"}}]}, )" + objects +
                                                                        "]}]}");
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed load is
        // reported here and the drawing still goes on; pixel failures after it are a consequence.
        EXPECT_TRUE(loaded.ok) << loaded.error;
        // Components are updated before the picture is taken. One frame does for still images and
        // text; the emitter tests ask for 5, so that particles exist by then.
        engine::HeadlessLoop(runtime.GetWorld(), clock).RunFrames(frames);
        const std::filesystem::path file = dir.Path() / "frame.png";
        RenderToPng(runtime.GetWorld(), file);
        return testing::RenderedFrame(file);
    }

    // Members are built from top to bottom and destroyed in reverse: the screen has its size
    // before the runtime exists, and the runtime is built from the clock, so `clock` has to stay
    // above it.
    engine::testing::ScreenGuard screen{540, 960};
    engine::testing::TempDir dir;
    engine::ManualClock clock;
    engine::EngineRuntime runtime{clock};
};

TEST_F(SceneRendererTest, DrawsShapesCutByTheirFillAtTheirPlaces) {
    // At half scale the disc is centred on (120, 230) with radius 50, the gauge spans columns 370
    // to 470, the whole bar would span 170 to 370 and its kept quarter ends at 220, and the pill
    // covers 170 to 370 by 555 to 605.
    const testing::RenderedFrame frame = Render(R"(
      {"name": "Disc", "transform": {"position": [-300, 500]}, "components": [{"type": "Image",
        "fields": {"shape": "Circle", "size": [200, 200], "color": "#D03030"}}]},
      {"name": "Gauge", "transform": {"position": [300, 500]}, "components": [{"type": "Image",
        "fields": {"size": [200, 200], "color": "#3070D0", "fillMethod": "Radial",
                   "fillAmount": 0.5}}]},
      {"name": "Bar", "transform": {"position": [0, 200]}, "components": [{"type": "Image",
        "fields": {"size": [400, 100], "color": "#20A040", "fillMethod": "Horizontal",
                   "fillAmount": 0.25}}]},
      {"name": "Pill", "transform": {"position": [0, -200]}, "components": [{"type": "Image",
        "fields": {"shape": "RoundedRectangle", "cornerRadius": 50, "size": [400, 100],
                   "color": "#804020"}}]})");

    ASSERT_EQ(frame.Width(), 540);
    ASSERT_EQ(frame.Height(), 960);
    EXPECT_TRUE(testing::Near(frame.At(120, 230), {208, 48, 48}));
    // 45 pixels along both axes is about 64 from the centre: outside the radius of 50, yet inside
    // the 100-pixel square that a box would fill.
    EXPECT_TRUE(testing::Near(frame.At(120 - 45, 230 - 45), kBackground)) << "a disc, not a box";
    EXPECT_TRUE(testing::Near(frame.At(450, 230), {48, 112, 208})) << "radial half: right side";
    EXPECT_TRUE(testing::Near(frame.At(390, 230), kBackground)) << "radial half: left side empty";
    EXPECT_TRUE(testing::Near(frame.At(180, 380), {32, 160, 64})) << "horizontal: left quarter";
    EXPECT_TRUE(testing::Near(frame.At(300, 380), kBackground));
    EXPECT_TRUE(testing::Near(frame.At(270, 580), {128, 64, 32}));
    EXPECT_TRUE(testing::Near(frame.At(172, 557), kBackground)) << "rounded corner cut off";
    // The soft rim blends the edge: a disc's outline shows colours between the two.
    EXPECT_GT(frame.DistinctColours(), 6);
}

TEST_F(SceneRendererTest, FollowsTheTransformChainAndHierarchyOrder) {
    // The arm stands at (0, -200); turning the hand's offset (200, 0) by 90 degrees makes it (0,
    // 200), so the hand ends at the canvas centre. Its 60 x 30 image, doubled along local x, is
    // 120 x 30 reference pixels.
    const testing::RenderedFrame frame = Render(R"(
      {"name": "Arm", "transform": {"position": [0, -200], "rotation": 90}, "children": [
        {"name": "Hand", "transform": {"position": [200, 0], "scale": [2, 1]},
         "components": [{"type": "Image", "fields": {"size": [60, 30], "color": "#000000"}}]}]},
      {"name": "Under", "transform": {"position": [-300, -300]},
       "components": [{"type": "Image", "fields": {"size": [100, 100], "color": "#FFFFFF"}}],
       "children": [{"name": "Over", "components": [{"type": "Image", "fields": {
         "size": [50, 50], "color": "#FF00FF"}}]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Image", "fields": {
        "size": [1080, 1920], "color": "#00FFFF"}}]},
      {"name": "Switched off", "components": [{"type": "Image", "fields": {
        "enabled": false, "size": [1080, 1920], "color": "#00FFFF"}}]})");

    // Turned a quarter by its parent, the hand's stretched local x points up the screen: it
    // sits 200 reference pixels above the arm, 60 window pixels tall and 15 wide.
    EXPECT_TRUE(testing::Near(frame.At(270, 480), {0, 0, 0}));
    EXPECT_TRUE(testing::Near(frame.At(270, 480 + 25), {0, 0, 0}));
    EXPECT_TRUE(testing::Near(frame.At(270 + 5, 480), {0, 0, 0}));
    // The half width is 7.5 pixels, so 5 to the side hits and 12 misses; an unturned hand would
    // cover this pixel.
    EXPECT_TRUE(testing::Near(frame.At(270 + 12, 480), kBackground));
    // Where the hand would land if its parent's rotation were ignored: (200, -200) maps to (370,
    // 580).
    EXPECT_TRUE(testing::Near(frame.At(370, 580), kBackground));
    EXPECT_TRUE(testing::Near(frame.At(120, 630), {255, 0, 255})) << "the child on top";
    EXPECT_TRUE(testing::Near(frame.At(120 - 20, 630), {255, 255, 255}));
    // Both cyan images would fill the whole window and come last in the list, so a single such
    // pixel shows that `active` or `enabled` was ignored.
    EXPECT_EQ(frame.CountNear({0, 255, 255}, 0, 0, 539, 959), 0);
}

TEST_F(SceneRendererTest, DrawsTextInItsColourInsideItsBox) {
    constexpr Rgba kInk{30, 80, 200};
    const testing::RenderedFrame frame = Render(R"(
      {"name": "Label", "transform": {"position": [0, -600]}, "components": [{"type": "Text",
        "fields": {"text": "Level No.1", "fontSize": 80, "size": [800, 120],
                   "color": "#1E50C8"}}]},
      {"name": "Corner", "transform": {"position": [0, 600]}, "components": [{"type": "Text",
        "fields": {"text": "x", "fontSize": 80, "size": [800, 120], "alignment": "UpperLeft",
                   "color": "#1E50C8"}}]})");

    // The label's box maps to columns 70 to 470 and rows 750 to 810. Glyph shapes depend on the
    // font, so ink is counted over a region instead of sampled at one pixel.
    EXPECT_GT(frame.CountNear(kInk, 70, 750, 470, 810), 200) << "the label, centred";
    EXPECT_EQ(frame.CountNear(kInk, 0, 0, 539, 150), 0);
    // The second box starts at (70, 150), so its `x` has ink in the first 40 columns; centred text
    // would show near column 270, which the next check finds empty.
    EXPECT_GT(frame.CountNear(kInk, 70, 150, 110, 200), 20) << "upper-left text at its corner";
    EXPECT_EQ(frame.CountNear(kInk, 200, 150, 539, 220), 0);
}

TEST_F(SceneRendererTest, DrawsLiveParticlesAtTheirWorldPositions) {
    const testing::RenderedFrame frame = Render(R"(
      {"name": "Sparks", "components": [{"type": "ParticleEmitter", "fields": {
        "rate": 600, "lifetime": 10, "speed": 0, "size": 0.5,
        "startColor": "#FFFF00", "endColor": "#FFFF00"}}]})",
                                                5);
    // The emitter sits at the canvas centre, the world origin; particles are 48 pixels across.
    EXPECT_TRUE(testing::Near(frame.At(270, 480), {255, 255, 0}));
    // A particle reaches 24 pixels from the centre and speed 0 keeps it there, so 40 is past its
    // edge.
    EXPECT_TRUE(testing::Near(frame.At(270 + 40, 480), kBackground));
}

// On a screen taller than the canvas's 9:16 reference, the canvas matches its width and
// leaves a band above and below; what lies past the reference's edge (a picture, falling
// particles) is cut at it, and the band stays the clear colour.
TEST_F(SceneRendererTest, KeepsTheCanvasInsideItsReferenceArea) {
    // The fixture's guard set 540 x 960; the taller size has to be in place before Render loads
    // the scene and draws.
    engine::testing::ScreenGuard::Set(540, 1200);
    // The scale stays 540 / 1080 = 0.5 and the centre moves to row 600. Both objects sit at y =
    // 1000, which is row 600 - 500 = 100, inside the upper band; uncut, the picture would cover
    // rows 0 to 200.
    const testing::RenderedFrame frame = Render(R"(
      {"name": "Overhang", "transform": {"position": [-270, 1000]}, "components": [
        {"type": "Image", "fields": {"size": [540, 400], "color": "#D03030"}}]},
      {"name": "Sparks", "transform": {"position": [270, 1000]}, "components": [
        {"type": "ParticleEmitter", "fields": {"rate": 600, "lifetime": 10, "speed": 0,
                                               "size": 0.5, "startColor": "#FFFF00",
                                               "endColor": "#FFFF00"}}]})",
                                                5);
    ASSERT_EQ(frame.Height(), 1200);
    // The reference area is window rows 120 to 1079.
    EXPECT_TRUE(testing::Near(frame.At(135, 125), {208, 48, 48})) << "inside, drawn";
    EXPECT_TRUE(testing::Near(frame.At(405, 125), {255, 255, 0})) << "inside, drawn";
    EXPECT_EQ(frame.CountNear({208, 48, 48}, 0, 0, 539, 119), 0) << "the picture in the band";
    EXPECT_EQ(frame.CountNear({255, 255, 0}, 0, 0, 539, 119), 0) << "particles in the band";
    EXPECT_TRUE(testing::Near(frame.At(270, 60), {0, 0, 0}));
    EXPECT_TRUE(testing::Near(frame.At(270, 1140), {0, 0, 0}));
    EXPECT_TRUE(testing::Near(frame.At(270, 600), kBackground));
}

/// Assets of the test's own: an art folder to fill, and the shipped fonts. The renderer reads
/// them while the fixture lives.
class SpriteRenderTest : public ::testing::Test {
  protected:
    SpriteRenderTest() {
        engine::RegisterEngineComponents();
        std::filesystem::create_directories(assets.Path() / "art");
        // The new root replaces the shipped one as a whole, so the fonts have to be reachable from
        // the temporary folder too.
        std::filesystem::create_directory_symlink(builtAssets / "fonts", assets.Path() / "fonts");
        engine::Resources::SetAssetsRoot(assets.Path());
    }
    // The root outlives the fixture, so it is put back for later tests. This body runs before the
    // members are destroyed, while `builtAssets` and the temporary folder still exist.
    ~SpriteRenderTest() override { engine::Resources::SetAssetsRoot(builtAssets); }

    /// The canvas holding `children`, drawn at the current screen size.
    testing::RenderedFrame Draw(const std::string& children) {
        // Each call builds a new world, so one test can draw at several window sizes with no
        // objects carried over. No frame is run, and no background is added behind the children.
        engine::ManualClock clock;
        engine::EngineRuntime runtime(clock);
        const engine::SceneLoadResult loaded = engine::SceneLoader::LoadFromString(
            runtime.GetWorld(), R"({"objects": [{"name": "Canvas", "components": [
              {"type": "Canvas"}, {"type": "CanvasScaler"}], "children": [)" +
                                    children + "]}]}");
        EXPECT_TRUE(loaded.ok) << loaded.error;
        return testing::RenderedFrame(RenderToSurface(runtime.GetWorld()));
    }

    // Initialised before the constructor body changes the root, so it holds the shipped folder for
    // both the font link and the restore.
    const std::filesystem::path builtAssets = engine::Resources::AssetsRoot();
    engine::testing::TempDir assets;
};

// A sprite's picture is stretched over the image's rectangle the right way up and tinted by
// the image's colour; a missing sprite draws the image's shape instead.
TEST_F(SpriteRenderTest, StretchesTheSpriteUprightAndTintsIt) {
    engine::testing::ScreenGuard screen{540, 960};
    {
        // Four coloured quarters (SDL's software triangles mis-sample textures of 2 x 2).
        constexpr int kSide = 8;
        SurfacePtr quadrants(
            SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32));
        const SDL_PixelFormat* format = quadrants->format;
        const Uint32 colours[4] = {SDL_MapRGBA(format, 255, 0, 0, 255),       // top left
                                   SDL_MapRGBA(format, 0, 255, 0, 255),       // top right
                                   SDL_MapRGBA(format, 0, 0, 255, 255),       // bottom left
                                   SDL_MapRGBA(format, 255, 255, 255, 255)};  // bottom right
        for (int y = 0; y < kSide; ++y) {
            // The pitch counts bytes and may be more than 8 x 4, so the row is found on a byte
            // pointer before the cast to 32-bit pixels.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(quadrants->pixels) +
                                                  y * quadrants->pitch);
            for (int x = 0; x < kSide; ++x) {
                // The lower half adds 2 and the right half adds 1: x = 2, y = 5 gives index 2, the
                // bottom left colour.
                row[x] = colours[(y >= kSide / 2 ? 2 : 0) + (x >= kSide / 2 ? 1 : 0)];
            }
        }
        ASSERT_EQ(IMG_SavePNG(quadrants.get(), (assets.Path() / "art/quads.png").c_str()), 0);
    }
    const testing::RenderedFrame frame = Draw(R"(
          {"name": "Picture", "components": [{"type": "Image", "fields": {
            "sprite": "quads", "size": [800, 800]}}]},
          {"name": "Tinted", "transform": {"position": [0, -700]}, "components": [
            {"type": "Image", "fields": {"sprite": "quads", "size": [200, 200],
                                         "color": "#808080"}}]},
          {"name": "Missing", "transform": {"position": [0, 700]}, "components": [
            {"type": "Image", "fields": {"sprite": "no such sprite", "size": [200, 200],
                                         "color": "#00FF00"}}]})");

    // The picture covers window pixels 70..470 by 280..680; sample well inside each quarter.
    EXPECT_TRUE(testing::Near(frame.At(100, 310), {255, 0, 0}, 2));
    EXPECT_TRUE(testing::Near(frame.At(440, 310), {0, 255, 0}, 2));
    EXPECT_TRUE(testing::Near(frame.At(100, 650), {0, 0, 255}, 2));
    EXPECT_TRUE(testing::Near(frame.At(440, 650), {255, 255, 255}, 2));
    // The tinted copy covers 220 to 320 by 780 to 880, so this is its white quarter: 255 x 128 /
    // 255 = 128 in each channel.
    EXPECT_TRUE(testing::Near(frame.At(315, 860), {128, 128, 128}, 2)) << "white times grey";
    EXPECT_TRUE(testing::Near(frame.At(270, 130), {0, 255, 0}, 2));
}

// An SVG sprite is rasterised at the size it has on screen: its edges stay one pixel sharp
// at a small and at a large window, where one stretched bitmap would blur at the large one.
TEST_F(SpriteRenderTest, RasterisesAnSvgAtItsSizeOnScreen) {
    {
        // The inner scope closes the stream, so the whole file is written before Draw reads it.
        std::ofstream svg(assets.Path() / "art/halves.svg");
        svg << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">
                  <rect x="0" y="0" width="5" height="10" fill="#FF0000"/>
                  <rect x="5" y="0" width="5" height="10" fill="#0000FF"/></svg>)";
    }
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        engine::testing::ScreenGuard screen{width, height};
        const testing::RenderedFrame frame = Draw(R"(
              {"name": "Picture", "components": [{"type": "Image", "fields": {
                "sprite": "halves", "size": [800, 800]}}]})");
        const int middle = width / 2;
        const int y = height / 2;
        // The colours meet at x = 5 of 10, the middle of the window at both sizes. The picture is
        // 400 or 800 pixels wide, so a 10-pixel bitmap smoothly stretched to it would still mix
        // red and blue this close to the edge.
        EXPECT_TRUE(testing::Near(frame.At(middle - 2, y), {255, 0, 0}, 8)) << width;
        EXPECT_TRUE(testing::Near(frame.At(middle + 2, y), {0, 0, 255}, 8)) << width;
    }
}

TEST(SpriteRasterSizeTest, CoversTheScreenSizeOnFewSteps) {
    // A raster must be no smaller than the picture on screen and at most an eighth plus one pixel
    // larger: 100 may give 100 to 113, and 0.2 has to give 1.
    for (const float pixels : {0.2f, 1.0f, 7.5f, 8.0f, 100.0f, 257.0f, 999.9f, 4096.0f}) {
        const int size = SpriteTextures::RasterSize(pixels);
        EXPECT_GE(static_cast<float>(size), pixels) << pixels;
        EXPECT_LE(static_cast<float>(size), std::max(1.0f, pixels * 1.125f + 1.0f)) << pixels;
    }
    // The size stops growing at 4096, so the covering rule holds only up to there.
    EXPECT_EQ(SpriteTextures::RasterSize(1e6f), 4096);
    std::set<int> sizes;
    // All 201 whole sizes are asked for and the set keeps the distinct answers; plain rounding up
    // would give 201 of them.
    for (int pixels = 200; pixels <= 400; ++pixels) {
        sizes.insert(SpriteTextures::RasterSize(static_cast<float>(pixels)));
    }
    EXPECT_LE(sizes.size(), 9u) << "a picture growing from 200 to 400 px is rasterised this often";
}

}  // namespace
}  // namespace app::desktop
