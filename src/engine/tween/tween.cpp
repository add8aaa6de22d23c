/*
 * Runs one tween's clock and gives callers a handle to it. Advance adds frame time, waits out the
 * delay, calls the driver's Begin once, then either applies the eased progress of the current leg
 * or hands over to Complete, which writes the end value and runs the callback. Tween holds its
 * state weakly, so its setters and Kill do nothing once the state is gone. Setting `finished` from
 * either side stops further advancing.
 */
#include "bimbop/engine/tween/tween.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "bimbop/engine/core/scene_object.h"

namespace engine {

namespace {
// Frame deltas summed up fall a hair short of the duration they should reach.
constexpr double kEndTolerance = 1e-6;
}  // namespace

std::string_view LoopTypeName(LoopType type) {
    switch (type) {
        case LoopType::None:
            return "none";
        case LoopType::Loop:
            return "loop";
        case LoopType::PingPong:
            return "pingPong";
    }
    return "none";
}

std::optional<LoopType> ParseLoopType(std::string_view name) {
    for (LoopType type : {LoopType::None, LoopType::Loop, LoopType::PingPong}) {
        const std::string_view known = LoopTypeName(type);
        if (std::equal(known.begin(), known.end(), name.begin(), name.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return type;
        }
    }
    return std::nullopt;
}

void TweenState::Advance(double seconds) {
    if (finished) {
        return;
    }
    if (liveness.expired()) {
        finished = true;
        return;
    }
    if (pausesWhileInactive) {
        const SceneObject* object = activity.Get();
        if (object == nullptr) {
            finished = true;
            return;
        }
        if (!object->ActiveInHierarchy()) {
            return;
        }
    }
    elapsed += seconds;
    if (elapsed + kEndTolerance < delay) {
        return;
    }
    if (!begun) {
        begun = true;
        driver->Begin();
    }
    // The tolerance can let the delay end a hair early, which would make this negative without the
    // floor of 0.
    const double played = std::max(0.0, elapsed - delay);
    // A negative loop count repeats without end, except with a duration of 0, which completes at
    // once and so also avoids dividing by 0 below.
    if (duration <= 0 || (loops >= 0 && played + kEndTolerance >= double(duration) * loops)) {
        Complete();
        return;
    }
    // With a duration of 2, 3.5 seconds played make 1.75 legs: leg 1 at 0.75, which a ping-pong
    // turns round to 0.25.
    const double legs = played / duration;
    const double leg = std::floor(legs);
    double linear = legs - leg;
    if (loopType == LoopType::PingPong && std::fmod(leg, 2.0) == 1.0) {
        linear = 1 - linear;
    }
    driver->Apply(EaseValue(ease, static_cast<float>(linear)));
}

void TweenState::Complete() {
    if (finished) {
        return;
    }
    // Set before the driver and callback run, so that a Kill(true) from inside the callback
    // returns early instead of completing twice.
    finished = true;
    if (liveness.expired()) {
        return;
    }
    if (!begun) {
        begun = true;
        driver->Begin();
    }
    // A ping-pong that ends on a backward leg ends at its start value.
    const int lastLeg = loops > 0 ? loops - 1 : 0;
    const bool backwards = loopType == LoopType::PingPong && lastLeg % 2 == 1;
    driver->Apply(EaseValue(ease, backwards ? 0.0f : 1.0f));
    if (onComplete) {
        const std::function<void()> callback = std::move(onComplete);
        callback();
    }
}

Tween& Tween::SetEase(Ease ease) {
    if (auto state = state_.lock()) {
        state->ease = ease;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto state = state_.lock()) {
        state->delay = std::max(0.0f, seconds);
    }
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (auto state = state_.lock()) {
        state->loopType = type;
        if (type == LoopType::None || count == 0) {
            state->loops = 1;
        } else {
            state->loops = count < 0 ? -1 : count;
        }
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto state = state_.lock()) {
        state->onComplete = std::move(callback);
    }
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto state = state_.lock()) {
        if (complete) {
            state->Complete();
        }
        // Without `complete` the value stays where the last frame left it and the callback does
        // not run.
        state->finished = true;
    }
}

bool Tween::IsActive() const {
    const auto state = state_.lock();
    return state && !state->finished && !state->liveness.expired();
}

}  // namespace engine
