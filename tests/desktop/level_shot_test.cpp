/*
 * Renders levels to PNG files without a window, reads them back and checks their size, colours and
 * bytes. RenderLevelShot plays a level for a given number of frames, or until it settles, and
 * returns an error text that is empty on success. To know where to look in a picture, the first
 * test starts the game once more and asks it for the label's place. The last tests cover the same
 * kind of output from a running script and from a bare World.
 */
#include "app/desktop/level_shot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "../engine/input/screen_guard.h"
#include "app/desktop/affine.h"
#include "app/desktop/offscreen_render.h"
#include "app/scripted_play/headless_launch.h"
#include "app/scripted_play/play_script.h"
#include "app/scripted_play/transcript.h"
#include "bimbop/engine/platform/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/game_manager.h"
#include "rendered_frame.h"
#include "support/temp_dir.h"

namespace app::desktop {
namespace {

std::filesystem::path MainScene() {
    return engine::Resources::AssetsRoot() / "scenes" / "main.json";
}

// Where the level label is on a 540 x 960 screen and what colour its text has, read from
// the game's own scene rather than copied from it.
struct LabelPlace {
    int left, top, right, bottom;
    testing::Rgba ink;
};

LabelPlace FindLevelLabel() {
    // Set before the launch, so that the scene is laid out for this size. It must match the size
    // given to WorldToPixels below and the size of the shot that is searched.
    const engine::testing::ScreenGuard screen{540, 960};
    const engine::testing::TempDir dataDir;
    std::ostringstream discarded;
    Transcript transcript(discarded);
    LaunchSettings settings;
    settings.dataDir = dataDir.Path();
    settings.scene = MainScene();
    HeadlessLaunch launch(settings, transcript);
    const engine::Status started = launch.Start();
    // EXPECT is used because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(started.ok()) << started.error();
    const engine::Text* label = bimbop::GameManager::instance->levelText.Get();
    const engine::Transform& transform = label->GetTransform();
    const engine::Camera& camera = engine::MainCameraOf(launch.World());
    const engine::Vector2 centre =
        WorldToPixels(camera, {540, 960}).Apply(transform.Position().XY());
    // Size times scale gives world units, dividing by the units per pixel gives pixels, and the 2
    // halves them. A label 200 wide at scale 0.01, with 0.01 units per pixel, reaches 100 pixels
    // to each side.
    const engine::Vector2 half =
        label->Size() * (transform.LossyScale().y / camera.WorldUnitsPerPixel() / 2);
    const engine::Color ink = label->GetColor();
    // Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 128 and 1.0 stays 255.
    auto byte = [](float channel) { return static_cast<std::uint8_t>(channel * 255 + 0.5f); };
    return {static_cast<int>(centre.x - half.x),
            static_cast<int>(centre.y - half.y),
            static_cast<int>(centre.x + half.x),
            static_cast<int>(centre.y + half.y),
            {byte(ink.r), byte(ink.g), byte(ink.b)}};
}

TEST(LevelShotTest, RendersTheFirstLevelAtTheWindowSizeWithItsLabel) {
    const LabelPlace label = FindLevelLabel();
    const engine::testing::TempDir out;
    const std::filesystem::path file = out.Path() / "level1.png";
    // Level 1, counted from 1, after 30 frames. Comparing the error with an empty text makes a
    // failure print its reason.
    ASSERT_EQ(RenderLevelShot({1, 30, {540, 960}, MainScene(), file}).error(), "");

    const testing::RenderedFrame frame(file);
    ASSERT_EQ(frame.Width(), 540);
    ASSERT_EQ(frame.Height(), 960);
    EXPECT_GT(frame.DistinctColours(), 20) << "a level, not a blank page";
    // Only pixels close to the pure text colour count, so the blended edges of the letters are
    // mostly left out.
    const int inkInLabel =
        frame.CountNear(label.ink, label.left, label.top, label.right, label.bottom);
    EXPECT_GT(inkInLabel, 100) << "the label's text colour where the label is";
    // The corners belong to the box, as in CountNear, hence the + 1: columns 10 to 19 are 10
    // columns.
    const int boxArea = (label.right - label.left + 1) * (label.bottom - label.top + 1);
    EXPECT_LT(inkInLabel, boxArea / 2) << "letters, not a filled box";
}

TEST(LevelShotTest, NamesTheLevelsThereAreWhenAskedForAnother) {
    const engine::testing::TempDir out;
    const std::string error =
        RenderLevelShot({99, 1, {540, 960}, MainScene(), out.Path() / "x.png"}).error();
    EXPECT_NE(error.find("level 99"), std::string::npos) << error;
    EXPECT_NE(error.find("has levels 1 to"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(out.Path() / "x.png"));
}

// Binary mode keeps the bytes as they are on every platform. A file that can't be opened gives an
// empty string, and two of those would compare equal, so the test first asserts that each shot
// succeeded.
std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Without a frame count a shot waits until the question is typed out and the tweens are done
// (level 6 types its question, level 2 shows all at once), so it shows what 5 seconds of play
// show; and two runs write the same bytes.
TEST(LevelShotTest, ASettledShotShowsTheTypedLevelTheSameEveryTime) {
    const engine::testing::TempDir out;
    for (const int level : {6, 2}) {
        const std::filesystem::path settled = out.Path() / "settled.png";
        const std::filesystem::path again = out.Path() / "again.png";
        const std::filesystem::path later = out.Path() / "later.png";
        const std::filesystem::path early = out.Path() / "early.png";
        ASSERT_EQ(RenderLevelShot({level, std::nullopt, {540, 960}, MainScene(), settled}).error(),
                  "");
        ASSERT_EQ(RenderLevelShot({level, std::nullopt, {540, 960}, MainScene(), again}).error(),
                  "");
        ASSERT_EQ(
            RenderLevelShot({level, kMostSettleFrames, {540, 960}, MainScene(), later}).error(),
            "");
        ASSERT_EQ(RenderLevelShot({level, 1, {540, 960}, MainScene(), early}).error(), "");
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both whole pictures on a
        // failure.
        EXPECT_TRUE(FileBytes(settled) == FileBytes(again)) << "level " << level;
        EXPECT_TRUE(FileBytes(settled) == FileBytes(later)) << "level " << level;
        // One line covers both levels: after a single frame level 6 has not typed its question out
        // and must differ, while level 2 is already complete and must be equal.
        EXPECT_EQ(FileBytes(settled) != FileBytes(early), level == 6) << "level " << level;
    }
}

// The script runner's `screenshot` writes the frame through the desktop renderer.
TEST(ScriptScreenshotTest, WritesTheCurrentFrameAtTheScreenSize) {
    // The script names no size, so the picture has to take it from this screen.
    const engine::testing::ScreenGuard screen{360, 640};
    const engine::testing::TempDir dir;
    const std::filesystem::path file = dir.Path() / "script.png";
    LaunchSettings settings;
    settings.dataDir = dir.Path() / "data";
    settings.scene = MainScene();
    std::ostringstream transcript;
    const int exitCode = PlayScript(
        "frames 2\nscreenshot " + file.string() + "\n", "test.script", settings, transcript,
        [](ScriptRunner& runner) { runner.SetScreenshotter(WriteScreenshot); });
    ASSERT_EQ(exitCode, 0) << transcript.str();
    const testing::RenderedFrame frame(file);
    EXPECT_EQ(frame.Width(), 360);
    EXPECT_EQ(frame.Height(), 640);
    EXPECT_GT(frame.DistinctColours(), 2);
}

TEST(ScriptScreenshotTest, AFileThatCannotBeWrittenIsAnErrorNamingIt) {
    engine::ManualClock clock;
    engine::World world(clock);
    // The folder does not exist, so the write fails. The world can stay empty, since only the path
    // in the error matters.
    const std::string error = WriteScreenshot(world, "/nonexistent-folder/shot.png").error();
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace app::desktop
