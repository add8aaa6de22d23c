#include <gtest/gtest.h>

#include <string>

#include "bimbop/engine/tween/easing.h"

namespace engine::testing {
namespace {

struct Reference {
    Ease ease;
    // The curve at t = 0, 0.25, 0.5, 0.75, 1.
    float values[5];
};

// Worked out by hand from Penner's formulas (change 1, duration 1):
// out-bounce: t < 1/2.75: 7.5625 t^2, so 0.25 -> 0.47265625. 0.5 lies in the second arc:
//   7.5625 (0.5 - 1.5/2.75)^2 + 0.75 = 7.5625 / 22^2 + 0.75 = 0.765625. 0.75 lies in the third:
//   7.5625 (0.75 - 2.25/2.75)^2 + 0.9375 = 7.5625 * 9 / 44^2 + 0.9375 = 0.97265625.
// in-bounce(t) = 1 - out-bounce(1 - t); in-out-bounce: in-bounce(2t) / 2 below 0.5, else
//   out-bounce(2t - 1) / 2 + 1/2.
// out-elastic: 2^(-10t) sin((t - p/4) 2pi / p) + 1 with p = 0.3, so 2pi/p = 20pi/3:
//   0.25: 2^-2.5 sin(7pi/6) = -0.1767767 / 2; 0.5: 2^-5 sin(17pi/6) = 0.03125 / 2;
//   0.75: 2^-7.5 sin(9pi/2) = 0.0055242717.
// in-elastic: -2^(10(t-1)) sin((t - 1 - p/4) 2pi / p): 0.25: -2^-7.5 sin(-11pi/2) = -0.0055242717;
//   0.5: -2^-5 sin(-23pi/6) = -0.015625; 0.75: -2^-2.5 sin(-13pi/6) = +0.0883883476.
// in-out-elastic: p = 0.45 (2pi/p = 40pi/9), u = 2t - 1; u < 0: -2^(10u) sin((u - p/4) 40pi/9) / 2,
//   else 2^(-10u) sin((u - p/4) 40pi/9) / 2 + 1. 0.25: u = -0.5, -2^-5 sin(-49pi/18) / 2 =
//   sin(50 deg) / 64 = 0.0119694444; 0.5: u = 0, sin(-pi/2) / 2 + 1 = 0.5;
//   0.75: u = 0.5, 2^-5 sin(31pi/18) / 2 + 1 = 1 - sin(50 deg) / 64 = 0.9880305556.
const Reference kReferences[] = {
    {Ease::OutBounce, {0, 0.47265625f, 0.765625f, 0.97265625f, 1}},
    {Ease::InBounce, {0, 0.02734375f, 0.234375f, 0.52734375f, 1}},
    {Ease::InOutBounce, {0, 0.1171875f, 0.5f, 0.8828125f, 1}},
    {Ease::OutElastic, {0, 0.9116116524f, 1.015625f, 1.0055242717f, 1}},
    {Ease::InElastic, {0, -0.0055242717f, -0.015625f, 0.0883883476f, 1}},
    {Ease::InOutElastic, {0, 0.0119694444f, 0.5f, 0.9880305556f, 1}},
};

TEST(EasingTest, BounceAndElasticMatchPennersFormulas) {
    const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (const Reference& reference : kReferences) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(EaseValue(reference.ease, ts[i]), reference.values[i], 1e-6)
                << EaseName(reference.ease) << " at t = " << ts[i];
        }
    }
}

TEST(EasingTest, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOneAndHasARoundTripName) {
    for (int i = 0; i <= static_cast<int>(Ease::Spring); ++i) {
        const Ease ease = static_cast<Ease>(i);
        const std::string name(EaseName(ease));
        EXPECT_EQ(EaseValue(ease, 0), 0.0f) << name;
        EXPECT_EQ(EaseValue(ease, 1), 1.0f) << name;
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f) << name << " clamps below 0";
        EXPECT_EQ(EaseValue(ease, 1.5f), 1.0f) << name << " clamps above 1";
        EXPECT_EQ(ParseEase(name), ease);
    }
}

TEST(EasingTest, CurvesHaveTheirShape) {
    EXPECT_NEAR(EaseValue(Ease::Linear, 0.3f), 0.3f, 1e-7);
    EXPECT_NEAR(EaseValue(Ease::InQuad, 0.5f), 0.25f, 1e-7);
    EXPECT_NEAR(EaseValue(Ease::OutQuad, 0.5f), 0.75f, 1e-7);
    EXPECT_NEAR(EaseValue(Ease::InOutCubic, 0.25f), 0.0625f, 1e-7);
    EXPECT_NEAR(EaseValue(Ease::OutExpo, 0.5f), 0.96875f, 1e-7);
    EXPECT_NEAR(EaseValue(Ease::InOutSine, 0.5f), 0.5f, 1e-7);
    // The back curves dip below the start before heading for the end.
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_GT(EaseValue(Ease::Spring, 0.5f), 1.0f);
}

TEST(EasingTest, NamesParseIgnoringCaseAndUnknownNamesAreRejected) {
    EXPECT_EQ(ParseEase("easeInOutBounce"), Ease::InOutBounce);
    EXPECT_EQ(ParseEase("EASEOUTEXPO"), Ease::OutExpo);
    EXPECT_EQ(ParseEase("Linear"), Ease::Linear);
    EXPECT_EQ(ParseEase("easeOutWobble"), std::nullopt);
    EXPECT_EQ(ParseEase(""), std::nullopt);
}

}  // namespace
}  // namespace engine::testing
