/*
 * Starts tweens on transforms and images by wrapping a property's getter and setter in a driver.
 * StartOn looks up the world's tween system and hands it the driver together with the target's
 * identity and life token. The driver reads its starting value in Begin and writes the property on
 * each Apply, so Begin must come first. The lambdas hold plain references to the target and
 * therefore depend on the life token to stop calls once it is destroyed.
 */
#include "engine/tween/fluent_tweens.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string_view>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/transform.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/tween/tweens.h"
#include "engine/ui/image.h"

namespace engine {

namespace {

constexpr Ease kDefaultEase = Ease::OutQuad;

// Exact at both ends: a * 0 + b * 1 is b, where a + (b - a) * 1 may miss it by a rounding.
float Lerp(float from, float to, float progress) {
    return from * (1 - progress) + to * progress;
}

// The punch's displacement as a fraction of the punch vector: a sine of `oscillations`
// full periods under an envelope falling linearly to exactly 0 at the end, its swings to
// the far side of the rest value scaled by `elasticity`.
float PunchWave(float progress, float oscillations, float elasticity) {
    // With one oscillation and elasticity 0.5, progress 0.25 gives 0.75 * 1 = 0.75, and progress
    // 0.75 gives 0.25 * (-1 * 0.5) = -0.125.
    const float wave = std::sin(2 * std::numbers::pi_v<float> * oscillations * progress);
    const float envelope = 1 - progress;
    return envelope * (wave < 0 ? wave * elasticity : wave);
}

/// Punches one Vector3 property around its rest value.
class PunchDriver : public TweenDriver {
  public:
    PunchDriver(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch,
                float oscillations, float elasticity)
        : get_(std::move(get)),
          set_(std::move(set)),
          punch_(punch),
          oscillations_(oscillations),
          elasticity_(elasticity) {}

    void Begin() override { rest_ = get_(); }
    void Apply(float progress) override {
        // Computed from the saved rest value and never from the current one, so rounding does not
        // build up and other writes to the property during the punch are overwritten.
        set_(*rest_ + punch_ * PunchWave(progress, oscillations_, elasticity_));
    }
    void Replaced() override {
        // A punch replaced before it began has sampled nothing and must leave the property alone.
        if (rest_) {
            set_(*rest_);
        }
    }

  private:
    std::function<Vector3()> get_;
    std::function<void(Vector3)> set_;
    Vector3 punch_;
    float oscillations_;
    float elasticity_;
    std::optional<Vector3> rest_;
};

/// Tweens one float property from its value at the start to a fixed end value.
class FloatDriver : public TweenDriver {
  public:
    FloatDriver(std::function<float()> get, std::function<void(float)> set, float to)
        : get_(std::move(get)), set_(std::move(set)), to_(to) {}

    // Read here rather than in the constructor, so changes made between the call and the first
    // step are respected.
    void Begin() override { from_ = get_(); }
    void Apply(float progress) override { set_(Lerp(from_, to_, progress)); }

  private:
    std::function<float()> get_;
    std::function<void(float)> set_;
    float to_;
    float from_ = 0;
};

// The identity is the address of the transform or image being tweened, and together with the kind
// it tells which running tween a new one replaces. Without a tween system the driver is destroyed
// unused and the returned handle is empty.
Tween StartOn(SceneObject& object, const void* identity, const LifeToken& liveness,
              std::string_view operation, TweenKind kind, std::unique_ptr<TweenDriver> driver,
              float duration, Ease ease) {
    Tweens* tweens = Tweens::Of(object.GetWorld(), operation, object);
    if (tweens == nullptr) {
        return {};
    }
    return tweens->Start({identity, liveness, nullptr}, kind, std::move(driver), duration, ease);
}

// Turns vibrato, a rate per second, into a count for the whole punch: 10 over 0.3 s makes 3
// oscillations, while 10 over 0.01 s would make 0.1 and is raised to 0.5. Elasticity is clamped to
// 0..1, so the far swings are never amplified or flipped.
Tween Punch(Transform& target, TweenKind kind, std::string_view operation,
            std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch,
            float duration, int vibrato, float elasticity) {
    // At least one half swing, so a punch always moves out and back.
    const float oscillations = std::max(0.5f, static_cast<float>(vibrato) * duration);
    auto driver = std::make_unique<PunchDriver>(std::move(get), std::move(set), punch, oscillations,
                                                std::clamp(elasticity, 0.0f, 1.0f));
    SceneObject& object = target.Object();
    // Linear because PunchWave already shapes the motion; another ease would distort the timing of
    // its swings.
    return StartOn(object, &target, object.Token(), operation, kind, std::move(driver), duration,
                   Ease::Linear);
}

}  // namespace

Tween PunchScale(Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch(
        target, TweenKind::PunchScale, "punch-scale", [&target] { return target.LocalScale(); },
        [&target](Vector3 scale) { target.SetLocalScale(scale); }, punch, duration, vibrato,
        elasticity);
}

Tween PunchRotation(Transform& target, Vector3 punch, float duration, int vibrato,
                    float elasticity) {
    return Punch(
        target, TweenKind::PunchRotation, "punch-rotation",
        [&target] { return target.LocalEulerAngles(); },
        [&target](Vector3 angles) { target.SetLocalEulerAngles(angles); }, punch, duration, vibrato,
        elasticity);
}

Tween MoveXTo(Transform& target, float x, float duration, bool snapping) {
    auto driver = std::make_unique<FloatDriver>([&target] { return target.Position().x; },
                                                [&target, snapping](float value) {
                                                    // The position is read afresh on each step, so y and
                                                    // z changes made elsewhere during the tween survive.
                                                    Vector3 position = target.Position();
                                                    // Only the written value is rounded; the
                                                    // interpolation keeps its fractions. A snapped move
                                                    // to 2.6 therefore ends at 3.
                                                    position.x =
                                                        snapping ? std::round(value) : value;
                                                    target.SetPosition(position);
                                                },
                                                x);
    SceneObject& object = target.Object();
    return StartOn(object, &target, object.Token(), "move-x", TweenKind::MoveX, std::move(driver),
                   duration, kDefaultEase);
}

Tween FadeAlphaTo(Image& target, float alpha, float duration) {
    // The setter takes the current colour each time and replaces just its alpha, so a colour
    // change during the fade is kept.
    auto driver = std::make_unique<FloatDriver>(
        [&target] { return target.GetColor().a; },
        [&target](float value) { target.SetColor(target.GetColor().WithAlpha(value)); }, alpha);
    return StartOn(target.Object(), &target, target.Token(), "fade-alpha", TweenKind::FadeAlpha,
                   std::move(driver), duration, kDefaultEase);
}

Tween FillAmountTo(Image& target, float amount, float duration) {
    auto driver = std::make_unique<FloatDriver>(
        [&target] { return target.FillAmount(); },
        [&target](float value) { target.SetFillAmount(value); }, amount);
    // Uses the image's own life token, as the fade does, whereas the transform tweens use their
    // object's. Its separate kind lets a fill and a fade run on one image together.
    return StartOn(target.Object(), &target, target.Token(), "fill-amount", TweenKind::FillAmount,
                   std::move(driver), duration, kDefaultEase);
}

}  // namespace engine
