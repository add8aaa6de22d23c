/*
 * Maps a tween's linear progress to eased progress and converts between easing curves and their
 * names. EaseValue pins both ends and passes only progress strictly between 0 and 1 to Evaluate,
 * so the formulas there need not hit 0 and 1 exactly. One name table serves both lookup
 * directions.
 */
#include "bimbop/engine/tween/easing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {

namespace {

constexpr double kPi = std::numbers::pi;
// Penner's default overshoot for the back curves (about 10 %).
constexpr double kBackOvershoot = 1.70158;
// Penner's default period of the elastic curves, as a fraction of the duration; the
// in-out curve stretches it by half.
constexpr double kElasticPeriod = 0.3;
constexpr double kInOutElasticPeriod = kElasticPeriod * 1.5;

double OutBounce(double t) {
    if (t < 1 / 2.75) {
        return 7.5625 * t * t;
    }
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

double InBounce(double t) {
    // The out curve turned around in both time and value: OutBounce(0.5) is 0.765625, so
    // InBounce(0.5) is 0.234375.
    return 1 - OutBounce(1 - t);
}

// The decaying sine of the elastic curves, with the amplitude equal to the change (so the
// phase shift is a quarter period).
double ElasticWave(double t, double period) {
    const double shift = period / 4;
    return std::sin((t - shift) * (2 * kPi) / period);
}

// Expects t strictly between 0 and 1. Most in-out cases double t and give each half its own
// formula, scaled by 0.5 so that the halves join at 0.5.
double Evaluate(Ease ease, double t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            // For example t = 0.25 becomes 0.5 and gives 0.125, while t = 0.75 becomes 1.5, then
            // 0.5 after the subtraction, and gives 0.875.
            t *= 2;
            if (t < 1) {
                return 0.5 * t * t;
            }
            t -= 1;
            return -0.5 * (t * (t - 2) - 1);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            t -= 1;
            return t * t * t + 1;
        case Ease::InOutCubic:
            t *= 2;
            if (t < 1) {
                return 0.5 * t * t * t;
            }
            // Shifting by 2 makes t run from -1 to 0 in the second half: 0.75 becomes -0.5 and
            // gives 0.5 * (-0.125 + 2) = 0.9375.
            t -= 2;
            return 0.5 * (t * t * t + 2);
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            t -= 1;
            // An even power loses the sign of t - 1, so the result is negated here; the odd powers
            // can simply add 1.
            return -(t * t * t * t - 1);
        case Ease::InOutQuart:
            t *= 2;
            if (t < 1) {
                return 0.5 * t * t * t * t;
            }
            t -= 2;
            return -0.5 * (t * t * t * t - 2);
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            t -= 1;
            return t * t * t * t * t + 1;
        case Ease::InOutQuint:
            t *= 2;
            if (t < 1) {
                return 0.5 * t * t * t * t * t;
            }
            t -= 2;
            return 0.5 * (t * t * t * t * t + 2);
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -0.5 * (std::cos(kPi * t) - 1);
        case Ease::InExpo:
            // Approaches 2^-10, about 0.001, as t nears 0, so the exact start comes from
            // EaseValue.
            return std::pow(2.0, 10 * (t - 1));
        case Ease::OutExpo:
            return 1 - std::pow(2.0, -10 * t);
        case Ease::InOutExpo:
            t *= 2;
            if (t < 1) {
                return 0.5 * std::pow(2.0, 10 * (t - 1));
            }
            t -= 1;
            return 0.5 * (2 - std::pow(2.0, -10 * t));
        case Ease::InCirc:
            return -(std::sqrt(1 - t * t) - 1);
        case Ease::OutCirc:
            t -= 1;
            return std::sqrt(1 - t * t);
        case Ease::InOutCirc:
            t *= 2;
            if (t < 1) {
                return -0.5 * (std::sqrt(1 - t * t) - 1);
            }
            t -= 2;
            return 0.5 * (std::sqrt(1 - t * t) + 1);
        case Ease::InBack:
            // Negative until t reaches about 0.63, which is the pull backwards: t = 0.5 gives
            // about -0.088. Callers must therefore accept results outside 0..1.
            return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
        case Ease::OutBack:
            t -= 1;
            return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
        case Ease::InOutBack: {
            // Each half is scaled by 0.5, which would halve the overshoot too; the larger constant
            // keeps it near 10 %.
            const double s = kBackOvershoot * 1.525;
            t *= 2;
            if (t < 1) {
                return 0.5 * (t * t * ((s + 1) * t - s));
            }
            t -= 2;
            return 0.5 * (t * t * ((s + 1) * t + s) + 2);
        }
        case Ease::InElastic:
            // With t now between -1 and 0, the power grows the swings towards the end, where the
            // wave is -1 and the negation brings the result to 1.
            t -= 1;
            return -std::pow(2.0, 10 * t) * ElasticWave(t, kElasticPeriod);
        case Ease::OutElastic:
            // At t = 0 the wave is -1, so the sum starts at 0; the power then shrinks the swings
            // around 1.
            return std::pow(2.0, -10 * t) * ElasticWave(t, kElasticPeriod) + 1;
        case Ease::InOutElastic:
            // Now t runs from -1 to 1. Both branches give 0.5 at the middle, where the power is 1
            // and the wave is -1.
            t = t * 2 - 1;
            if (t < 0) {
                return -0.5 * std::pow(2.0, 10 * t) * ElasticWave(t, kInOutElasticPeriod);
            }
            return 0.5 * std::pow(2.0, -10 * t) * ElasticWave(t, kInOutElasticPeriod) + 1;
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5) {
                return InBounce(t * 2) * 0.5;
            }
            return OutBounce(t * 2 - 1) * 0.5 + 0.5;
        case Ease::Spring:
            // A sine whose frequency rises with t, damped towards the end, plus an overshoot
            // that shrinks to nothing at t = 1.
            return (std::sin(t * kPi * (0.2 + 2.5 * t * t * t)) * std::pow(1 - t, 2.2) + t) *
                   (1 + 1.2 * (1 - t));
    }
    // Reached only by a value that matches no case; it then behaves as linear, in line with
    // EaseName's fallback.
    return t;
}

// Keep the size equal to the number of entries: too small fails to compile, and too large leaves
// blank names that ParseEase would match to an empty input.
constexpr std::array<std::pair<Ease, std::string_view>, 32> kNames{{
    {Ease::Linear, "linear"},
    {Ease::InQuad, "easeInQuad"},
    {Ease::OutQuad, "easeOutQuad"},
    {Ease::InOutQuad, "easeInOutQuad"},
    {Ease::InCubic, "easeInCubic"},
    {Ease::OutCubic, "easeOutCubic"},
    {Ease::InOutCubic, "easeInOutCubic"},
    {Ease::InQuart, "easeInQuart"},
    {Ease::OutQuart, "easeOutQuart"},
    {Ease::InOutQuart, "easeInOutQuart"},
    {Ease::InQuint, "easeInQuint"},
    {Ease::OutQuint, "easeOutQuint"},
    {Ease::InOutQuint, "easeInOutQuint"},
    {Ease::InSine, "easeInSine"},
    {Ease::OutSine, "easeOutSine"},
    {Ease::InOutSine, "easeInOutSine"},
    {Ease::InExpo, "easeInExpo"},
    {Ease::OutExpo, "easeOutExpo"},
    {Ease::InOutExpo, "easeInOutExpo"},
    {Ease::InCirc, "easeInCirc"},
    {Ease::OutCirc, "easeOutCirc"},
    {Ease::InOutCirc, "easeInOutCirc"},
    {Ease::InBack, "easeInBack"},
    {Ease::OutBack, "easeOutBack"},
    {Ease::InOutBack, "easeInOutBack"},
    {Ease::InElastic, "easeInElastic"},
    {Ease::OutElastic, "easeOutElastic"},
    {Ease::InOutElastic, "easeInOutElastic"},
    {Ease::InBounce, "easeInBounce"},
    {Ease::OutBounce, "easeOutBounce"},
    {Ease::InOutBounce, "easeInOutBounce"},
    {Ease::Spring, "spring"},
}};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The cast matters because tolower is undefined for negative char values other than EOF.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

float EaseValue(Ease ease, float t) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(t > 0)) {
        return 0;
    }
    if (t >= 1) {
        return 1;
    }
    return static_cast<float>(Evaluate(ease, t));
}

std::string_view EaseName(Ease ease) {
    for (const auto& [each, name] : kNames) {
        if (each == ease) {
            return name;
        }
    }
    return "linear";
}

std::optional<Ease> ParseEase(std::string_view name) {
    for (const auto& [each, known] : kNames) {
        if (SameIgnoringCase(known, name)) {
            return each;
        }
    }
    return std::nullopt;
}

}  // namespace engine
