/*
 * Feeds accelerometer readings to ShakeDetect one frame at a time and checks what counts as a
 * shake and what follows from it. The detector compares each reading with a filtered value that
 * trails behind it, so a result depends on the earlier readings as well as the current one. A
 * shake completes the level, shows the tick, swaps the picture and hides the effect, and the
 * detector then stays quiet until it is enabled again. Tests on the plain base fixture cover the
 * exact threshold and worlds that lack a manager, feedback or input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bimbop/engine/log/log.h"
#include "engine/ui/image.h"
#include "puzzles/shake_detect.h"
#include "solved_level_fixture.h"

namespace bimbop::testing {
namespace {

// From a filtered value of 0, one frame of this reading leaves a difference of exactly 3.5 in
// single precision (3.5 = a - a / 60, rounded); the next float below leaves 3.4999998.
constexpr float kExactShake = 3.55932212f;
constexpr float kJustBelowShake = 3.55932188f;

class ShakeDetectTest : public SolvedLevelTest {
  protected:
    ShakeDetectTest() {
        engine::SceneObject* sleeper = Create("Sleeper", level);
        picture = sleeper->AddComponent<engine::Image>();
        picture->SetSprite("cat_sleeping");
        sparkles = Create("Sparkles", level);
        shaker = Create("Phone", level);
        // The phone stands away from the picture, which stays at the origin, so a tick shown at
        // the phone would fail the position check.
        shaker->GetTransform().SetPosition({1, -1, 0});
        detector = shaker->AddComponent<ShakeDetect>();
        detector->img = engine::MakeHandle(picture);
        detector->wakeup = "cat_awake";
        detector->particleEffect = sparkles->GetHandle();
    }
    /// Runs one frame with this accelerometer reading.
    void Read(engine::Vector3 reading) {
        // The reading must be set before the frame runs, as the detector looks at it during that
        // frame.
        input().SetAcceleration(reading);
        loop.RunFrames(1);
    }
    std::size_t Shakes() const {
        std::size_t count = 0;
        for (const std::string& line : log.Lines(engine::LogLevel::Info)) {
            // The time at the end of the line varies, so only the prefix is compared; a match adds
            // 1.
            count += line.starts_with("Shake event detected at time ");
        }
        return count;
    }

    engine::LogCapture log;
    engine::Image* picture = nullptr;
    engine::SceneObject* sparkles = nullptr;
    engine::SceneObject* shaker = nullptr;
    ShakeDetect* detector = nullptr;
};

TEST_F(ShakeDetectTest, GravityAloneNeverShakesHoweverFastTheDeviceTurns) {
    for (int frame = 0; frame < 120; ++frame) {
        Read({0, 0, -1});
    }
    // Flipping over every frame, and sweeping through every direction, stays within 2 g.
    for (int frame = 0; frame < 240; ++frame) {
        // Each reading has length 1, because the squares of its three parts sum to sin² + cos². An
        // average of such readings is no longer than 1, so the difference stays within 2, below
        // the 3.5 needed.
        const float angle = static_cast<float>(frame) * 2.4f;
        const float sign = frame % 2 == 0 ? 1.0f : -1.0f;
        Read({sign * std::sin(angle) * std::cos(angle * 0.3f),
              sign * std::sin(angle) * std::sin(angle * 0.3f), sign * std::cos(angle)});
    }
    EXPECT_EQ(Shakes(), 0u);
    EXPECT_FALSE(LevelEnding());
    EXPECT_EQ(picture->Sprite(), "cat_sleeping");
    EXPECT_TRUE(sparkles->ActiveSelf());
}

TEST_F(SceneHelpersTest, ADifferenceOfExactlyThreePointFiveIsAShake) {
    struct Case {
        float reading;
        bool shake;
    };
    // Each case gets a new phone, because the filter has to start from 0 and a detector that has
    // fired stays quiet.
    for (const Case& c : {Case{kJustBelowShake, false}, Case{kExactShake, true}}) {
        SCOPED_TRACE(c.reading);
        engine::LogCapture log;
        engine::SceneObject* phone = Create("Phone");
        phone->AddComponent<ShakeDetect>();
        input().SetAcceleration({0, 0, 0});
        loop.RunFrames(1);
        input().SetAcceleration({c.reading, 0, 0});
        loop.RunFrames(1);
        EXPECT_EQ(log.Contains(engine::LogLevel::Info, "Shake event detected"), c.shake);
        // Without this, the phone of the first case, still armed, would react to the second
        // reading and could satisfy that check in place of the new one.
        world.Destroy(phone);
        loop.RunFrames(1);
    }
}

TEST_F(ShakeDetectTest, AShakeCompletesTicksWakesAndStopsTheEffectOnce) {
    Read({0, 0, -1});
    // The sideways part is 5 long (4 and 3), and the filter takes up only a sixtieth of it in one
    // frame, leaving about 4.9, well over 3.5.
    Read({4, 3, -1});
    EXPECT_TRUE(LevelEnding());
    // On the picture that wakes, so that the tick's badge sits on its corner.
    EXPECT_TRUE(TickShownAt(picture->GetTransform()));
    EXPECT_EQ(picture->Sprite(), "cat_awake");
    EXPECT_FALSE(sparkles->ActiveSelf());
    // Game time after two frames, in the shortest text that reads back as the same float.
    EXPECT_EQ(log.Lines(engine::LogLevel::Info).back(), "Shake event detected at time 0.033333335");

    // Swings of 6 either way would each pass the threshold. Ten frames last about 0.17 s, so the
    // level is still active and the silence comes from the detector itself.
    for (int frame = 0; frame < 10; ++frame) {
        Read({frame % 2 == 0 ? -6.0f : 6.0f, 0, -1});
    }
    EXPECT_EQ(Shakes(), 1u) << "one detection per activation";

    detector->SetEnabled(false);
    detector->SetEnabled(true);
    Read({6, 0, -1});
    EXPECT_EQ(Shakes(), 2u) << "enabling again arms it again";
}

TEST_F(SceneHelpersTest, AShakeWithoutLevelManagerOrFeedbackStillWakesThePicture) {
    engine::LogCapture log;
    engine::SceneObject* phone = Create("Phone");
    auto* detector = phone->AddComponent<ShakeDetect>();
    auto* picture = phone->AddComponent<engine::Image>();
    detector->img = engine::MakeHandle(picture);
    detector->wakeup = "awake";
    input().SetAcceleration({0, 0, -1});
    loop.RunFrames(1);
    // A jump of 9 leaves about 8.85 after filtering, so the shake is certain and the test is about
    // the missing helpers alone.
    input().SetAcceleration({0, 9, -1});
    loop.RunFrames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ShakeDetect on 'Phone': no GameManager"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ShakeDetect on 'Phone': no AnimAnswer"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "ShakeDetect on 'Phone': field 'particleEffect'"));
    EXPECT_EQ(picture->Sprite(), "awake");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Shake event detected at time "));
}

TEST_F(SceneHelpersTest, ShakeDetectWithoutAnInputSystemSaysSoOnce) {
    world.RemoveSystem(&inputSystem);
    // Capturing starts before the component is added, so an error logged while it is being added
    // would be counted as well.
    engine::LogCapture log;
    Create("Phone")->AddComponent<ShakeDetect>();
    // Several frames are run to show that the message is not repeated on each one.
    loop.RunFrames(5);
    EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ShakeDetect on 'Phone': the world has no"));
}

}  // namespace
}  // namespace bimbop::testing
