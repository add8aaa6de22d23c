#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// Penner's easing equations, shared by both tween libraries, plus a springy overshoot.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Spring,
};

/// The eased progress for linear progress `t`; `t` is clamped to 0..1, and the curve is
/// exactly 0 at 0 and exactly 1 at 1 (in between, back, elastic and spring overshoot).
float EaseValue(Ease ease, float t);

/// The name of an ease in the tables' spelling: "linear", "easeInOutBounce", "spring".
std::string_view EaseName(Ease ease);
/// The ease with that name, ignoring letter case; nullopt for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace engine
