/*
 * Drives the colour-mixing and cloud puzzles at 60 frames per second and pins the frame on which
 * each reports its level solved. The tests call the puzzles' own methods, step the loop, then read
 * back positions, alpha, fill amounts and the routines running on the level manager. Overlaps are
 * reported only when a frame runs, so a blob has to be moved and a frame stepped before a mix. The
 * last test leaves out the manager and the feedback, and expects logged errors while the rest of
 * each puzzle carries on.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "bimbop/engine/log/log.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/ui/image.h"
#include "puzzles/cloud_puzzle.h"
#include "puzzles/color_mix.h"
#include "puzzles/puzzle_outcome.h"
#include "solved_level_fixture.h"

namespace bimbop::testing {
namespace {

constexpr engine::Color kOpaque{1, 0, 0, 1};
// Blue is full although alpha is zero, so a later check can tell a fade of alpha alone from a
// change of the whole colour.
constexpr engine::Color kClear{0, 0, 1, 0};

class ColorMixTest : public SolvedLevelTest {
  protected:
    ColorMixTest() {
        // Red is the only trigger and sits at the origin. Its image and collider are added by
        // Blob() before ColorMix joins them.
        blob = Blob("Red", {0, 0}, true)->AddComponent<ColorMix>();
        engine::SceneObject* mixed = Create("Purple", level);
        mixed->GetTransform().SetPosition({0, -4, 0});
        mixedImage = mixed->AddComponent<engine::Image>();
        mixedImage->SetColor(kClear);
        blob->img = engine::MakeHandle(mixedImage);
    }

    /// A coloured blob with an image and a unit box collider at a world position.
    engine::SceneObject* Blob(const std::string& name, engine::Vector2 at, bool trigger = false) {
        // Unit boxes reach 0.5 from their centres: a blob at x = 5 starts at 4.5, clear of Red,
        // which ends at 0.5, while one at x = 0.5 overlaps it.
        engine::SceneObject* object = Create(name, level);
        object->GetTransform().SetPosition(engine::ToVector3(at));
        object->AddComponent<engine::Image>()->SetColor(kOpaque);
        object->AddComponent<engine::BoxCollider2D>()->SetTrigger(trigger);
        return object;
    }
    /// Moves an object and runs a frame, so that the physics reports the overlaps it changes.
    void MoveTo(engine::SceneObject* object, engine::Vector2 at) {
        // The frame run here counts towards any exact timing, so the tests make their moves before
        // the mix whose frames they count.
        object->GetTransform().SetPosition(engine::ToVector3(at));
        loop.RunFrames(1);
    }
    // The object must have an Image, since the component is used without a null check.
    static float Alpha(const engine::SceneObject* object) {
        return object->GetComponent<engine::Image>()->GetColor().a;
    }

    ColorMix* blob = nullptr;
    engine::Image* mixedImage = nullptr;
};

TEST_F(ColorMixTest, TheLatestOverlapIsKeptAndAnyLeavingClearsIt) {
    engine::SceneObject* blue = Blob("Blue", {5, 0});
    engine::SceneObject* yellow = Blob("Yellow", {-5, 0});
    loop.RunFrames(1);
    EXPECT_FALSE(blob->objectCol);

    MoveTo(blue, {0.5f, 0});
    EXPECT_EQ(blob->objectCol.Get(), blue);
    MoveTo(yellow, {-0.5f, 0});
    EXPECT_EQ(blob->objectCol.Get(), yellow) << "the latest arrival replaces the earlier one";
    // Yellow's box still covers -1 to 0 and Red's -0.5 to 0.5, so only Blue's leaving can have
    // emptied the handle.
    MoveTo(blue, {5, 0});
    EXPECT_FALSE(blob->objectCol) << "cleared although yellow still overlaps";

    blob->MixColor();
    // Three seconds outlast both the 1.5 s completion delay and the 2.5 s fades, so a mix that had
    // started would show in the checks below.
    loop.RunFor(3);
    EXPECT_FALSE(blob->IsInvoking("LevelEnd"));
    EXPECT_EQ(Alpha(&blob->Object()), 1.0f);
    EXPECT_EQ(Alpha(yellow), 1.0f);
    EXPECT_EQ(mixedImage->GetColor().a, 0.0f);
    EXPECT_FALSE(LevelEnding());
    EXPECT_FALSE(tick->ActiveSelf());
}

TEST_F(ColorMixTest, MixingFadesBothBlobsIntoTheMixedColourAndTicksBeforeCompleting) {
    engine::SceneObject* blue = Blob("Blue", {3, 1});
    loop.RunFrames(1);
    MoveTo(blue, {0.5f, 0.25f});
    ASSERT_EQ(blob->objectCol.Get(), blue);

    blob->MixColor();
    // This is Blue's position. Both Red and the mixed image jump there within the call, before
    // another frame runs.
    const engine::Vector3 place{0.5f, 0.25f, 0};
    EXPECT_EQ(blob->GetTransform().Position(), place);
    EXPECT_EQ(mixedImage->GetTransform().Position(), place);

    // The mix was called between frames, so 89 frames reach 1.483 s and the next one reaches 1.5
    // s. Checking both sides catches a delay that is one frame off either way.
    loop.RunFrames(89);
    EXPECT_FALSE(LevelEnding()) << "1.5 s is 90 frames";
    EXPECT_FALSE(tick->ActiveSelf());
    loop.RunFrames(1);
    EXPECT_TRUE(LevelEnding());
    EXPECT_TRUE(TickShownAt(blob->GetTransform()));
    // The completion comes while the 2.5-second fades still run.
    EXPECT_GT(Alpha(&blob->Object()), 0.0f);
    EXPECT_LT(Alpha(&blob->Object()), 1.0f);
    EXPECT_GT(mixedImage->GetColor().a, 0.0f);
    EXPECT_LT(mixedImage->GetColor().a, 1.0f);

    // 90 + 60 = 150 frames, which is the full 2.5 s, so the alphas are compared with their exact
    // end values.
    loop.RunFrames(60);
    EXPECT_EQ(Alpha(&blob->Object()), 0.0f);
    EXPECT_EQ(Alpha(blue), 0.0f);
    EXPECT_EQ(mixedImage->GetColor().a, 1.0f);
    EXPECT_EQ(mixedImage->GetColor().b, 1.0f) << "only the alpha fades";
}

// A second mix late in the level end (a paint let go again) must not complete the next level.
TEST_F(ColorMixTest, AMixLateInTheLevelEndLeavesTheNextLevelAlone) {
    engine::SceneObject* blue = Blob("Blue", {3, 1});
    loop.RunFrames(1);
    MoveTo(blue, {0.5f, 0.25f});
    blob->MixColor();
    // The first completion comes at 1.5 s, so at 1.6 s the level end has been running for 0.1 s.
    loop.RunFor(1.6);
    ASSERT_TRUE(LevelEnding());
    loop.RunFor(1.8);
    // This second mix falls at 3.4 s, which would put its own completion at 4.9 s, after the level
    // is hidden.
    blob->MixColor();
    // At 3.7 s the level end is over and the level is inactive, which the rest of the test depends
    // on.
    loop.RunFor(0.3);
    ASSERT_FALSE(level->ActiveSelf());
    EXPECT_FALSE(blob->IsInvoking("LevelEnd")) << "hiding the level drops its delayed calls";
    manager->GameStart();
    // The run goes on to 7.7 s, well past 4.9 s, so a surviving delayed call would have fired into
    // the next level. The stored value of 1 shows a single advance.
    loop.RunFor(4);
    EXPECT_FALSE(LevelEnding());
    EXPECT_EQ(store->GetInt(GameManager::LEVEL_KEY), 1);

    // A completion from outside the level being played is turned away, with a line saying why.
    const engine::LogCapture log;
    // Level0 is made active again while the manager is playing Level1, so being active is not
    // enough for a completion to count.
    level->SetActive(true);
    CompleteLevel(*blob);
    EXPECT_FALSE(LevelEnding());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "ColorMix on 'Level0/Red': the level is not "
                             "completed: this object is not in the level "
                             "being played"));
}

// Builds two clouds above three pieces of ice, all inside the level being played, with the handles
// set before the first frame.
class CloudPuzzleTest : public SolvedLevelTest {
  protected:
    CloudPuzzleTest() {
        puzzle = Create("Clouds", level)->AddComponent<CloudPuzzle>();
        puzzle->cloud1 = Create("Cloud1", level)->GetHandle();
        puzzle->cloud2 = Create("Cloud2", level)->GetHandle();
        puzzle->cloud1->GetTransform().SetPosition({-1, 2, 0});
        puzzle->cloud2->GetTransform().SetPosition({1, 2, 0});
        float x = -2;
        // x is raised before use, so the pieces land at -1, 0 and 1. The loop writes through
        // pointers to the puzzle's own handles, which fills ice1 to ice3 in order.
        for (auto* ice : Ice()) {
            engine::SceneObject* piece = Create("Ice", level);
            piece->GetTransform().SetPosition({x += 1, -2, 0});
            engine::Image* image = piece->AddComponent<engine::Image>();
            image->SetFillMethod(engine::FillMethod::Vertical);
            *ice = engine::MakeHandle(image);
        }
    }
    std::array<engine::Handle<engine::Image>*, 3> Ice() const {
        return {&puzzle->ice1, &puzzle->ice2, &puzzle->ice3};
    }
    void MoveCloud(int which) { which == 1 ? puzzle->MoveCloud1() : puzzle->MoveCloud2(); }
    float CloudX(int which) const {
        return (which == 1 ? puzzle->cloud1 : puzzle->cloud2)->GetTransform().Position().x;
    }

    CloudPuzzle* puzzle = nullptr;
};

struct CloudOrder {
    const char* name;
    int firstCloud;
};

// Each order runs as its own test with a fresh world, so no cloud starts out already moved.
class CloudOrderTest : public CloudPuzzleTest, public ::testing::WithParamInterface<CloudOrder> {};

TEST_P(CloudOrderTest, IceMeltsOnlyOnceBothCloudsHaveMoved) {
    const CloudOrder& order = GetParam();
    // Swaps the two numbers: 3 - 1 = 2 and 3 - 2 = 1.
    const int other = 3 - order.firstCloud;
    MoveCloud(order.firstCloud);
    loop.RunFor(5);
    // Cloud1 goes from -1 to -3 and Cloud2 from 1 to 4. The distances differ, so a mix-up of the
    // two would show.
    EXPECT_EQ(CloudX(order.firstCloud), order.firstCloud == 1 ? -3.0f : 4.0f);
    EXPECT_EQ(CloudX(other), other == 1 ? -1.0f : 1.0f) << "the other cloud stays";
    EXPECT_EQ(world.Routines().RunningOn(*puzzle), 0u);
    EXPECT_EQ(puzzle->ice1->FillAmount(), 1.0f);
    EXPECT_FALSE(LevelEnding());

    MoveCloud(other);
    EXPECT_TRUE(puzzle->check1 && puzzle->check2);
    // 0.6 s is 36 frames: the ice is still whole after 35, the cloud arrives on the 36th and the
    // melt shows on the 37th.
    loop.RunFrames(35);
    EXPECT_EQ(puzzle->ice3->FillAmount(), 1.0f) << "the melt waits for the cloud's 0.6 s";
    loop.RunFrames(1);
    EXPECT_EQ(CloudX(1), -3.0f);
    EXPECT_EQ(CloudX(2), 4.0f);
    loop.RunFrames(1);
    EXPECT_LT(puzzle->ice3->FillAmount(), 1.0f);
    // 35 + 1 + 1 + 106 = 143 frames since the second cloud was sent off, one short of the
    // completion.
    loop.RunFrames(106);
    EXPECT_FALSE(LevelEnding()) << "2.4 s is 144 frames";
    loop.RunFrames(1);
    EXPECT_TRUE(LevelEnding());
    EXPECT_TRUE(TickShownAt(puzzle->ice1->GetTransform()));
    EXPECT_GT(puzzle->ice2->GetColor().a, 0.0f) << "the 6-second fade still runs";

    // This reaches 7.4 s, enough for a 6-second fade that began after the 0.6 s wait and so ends
    // at about 6.6 s.
    loop.RunFor(5);
    for (const auto* ice : Ice()) {
        EXPECT_EQ((*ice)->FillAmount(), 0.0f);
        EXPECT_EQ((*ice)->GetColor().a, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, CloudOrderTest,
                         ::testing::Values(CloudOrder{"Cloud1First", 1},
                                           CloudOrder{"Cloud2First", 2}),
                         [](const ::testing::TestParamInfo<CloudOrder>& info) {
                             // GoogleTest appends this to the test name, so each name must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(CloudPuzzleTest, EveryPressAfterBothCloudsMovedStartsAnotherMelt) {
    puzzle->MoveCloud1();
    puzzle->MoveCloud1();
    EXPECT_EQ(world.Routines().RunningOn(*puzzle), 0u) << "the same cloud twice is not both";
    puzzle->MoveCloud2();
    puzzle->MoveCloud2();
    puzzle->MoveCloud1();
    // No frame has run, so none of the routines can have ended: the three calls made once both
    // clouds had moved started one each.
    EXPECT_EQ(world.Routines().RunningOn(*puzzle), 3u);
}

TEST_F(SceneHelpersTest, ScenePuzzlesWithoutLevelManagerOrFeedbackNameTheirObject) {
    engine::LogCapture log;
    engine::SceneObject* red = Create("Red");
    red->AddComponent<engine::Image>();
    red->AddComponent<engine::BoxCollider2D>()->SetTrigger(true);
    auto* mix = red->AddComponent<ColorMix>();
    engine::SceneObject* blue = Create("Blue");
    blue->AddComponent<engine::Image>();
    blue->AddComponent<engine::BoxCollider2D>();
    // Both blobs are left at the default position, so they overlap from the first frame without a
    // move.
    loop.RunFrames(1);
    ASSERT_EQ(mix->objectCol.Get(), blue);
    mix->MixColor();

    auto* clouds = Create("Clouds")->AddComponent<CloudPuzzle>();
    clouds->MoveCloud1();
    clouds->MoveCloud2();
    // Three seconds cover the mix's 2.5 s fade and the clouds' 2.4 s completion, so the late
    // errors are logged too.
    loop.RunFor(3);

    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ColorMix on 'Red': no GameManager"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ColorMix on 'Red': no AnimAnswer"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ColorMix on 'Red': field 'img'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CloudPuzzle on 'Clouds': field 'cloud1'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CloudPuzzle on 'Clouds': no GameManager"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CloudPuzzle on 'Clouds': field 'ice1'"));
    EXPECT_EQ(red->GetComponent<engine::Image>()->GetColor().a, 0.0f) << "the rest still ran";
}

}  // namespace
}  // namespace bimbop::testing
