/*
 * Keeps a world's running tweens and advances them in the Tweens phase of a frame. Start appends a
 * state to `running_`, which owns it, and returns a handle; Step advances the states and then
 * removes those that are finished or whose target is gone. Start may be called from a callback
 * inside Step, so it just marks a replaced tween as finished and leaves the removal to the end of
 * Step.
 */
#include "bimbop/engine/tween/tweens.h"

#include <algorithm>
#include <string>

#include "bimbop/engine/log/log.h"

namespace engine {

Tweens::Tweens(World& world) : world_(world) {
    world_.AddSystem(this);
}

Tweens::~Tweens() {
    world_.RemoveSystem(this);
}

Tweens* Tweens::Of(World& world, std::string_view operation, const SceneObject& object) {
    Tweens* tweens = world.FindSystem<Tweens>();
    if (tweens == nullptr) {
        Log::Error(std::string(operation) + " on '" + object.Path() +
                   "': the world has no tween system; the tween does not run");
    }
    return tweens;
}

void Tweens::Step(FramePhase phase) {
    if (phase != FramePhase::Tweens) {
        return;
    }
    const double seconds = world_.Time().deltaTime;
    // Tweens started by an on-complete callback during this step wait for the next frame.
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A callback may start tweens and so grow the vector; hold this one by value.
        const std::shared_ptr<TweenState> state = running_[i];
        state->Advance(seconds);
    }
    std::erase_if(running_, [](const std::shared_ptr<TweenState>& state) {
        return state->finished || state->liveness.expired();
    });
}

Tween Tweens::Start(TweenTarget target, TweenKind kind, std::unique_ptr<TweenDriver> driver,
                    float duration, Ease ease) {
    for (const auto& running : running_) {
        // Kinds are kept apart, so a Move and a Scale can run together on one target, as in
        // SlideIn::Carry.
        if (!running->finished && running->target == target.identity && running->kind == kind &&
            !running->liveness.expired()) {
            running->finished = true;
            running->driver->Replaced();
        }
    }
    auto state = std::make_shared<TweenState>();
    state->target = target.identity;
    state->kind = kind;
    state->liveness = std::move(target.liveness);
    if (target.pausesWithObject != nullptr) {
        state->pausesWhileInactive = true;
        state->activity = target.pausesWithObject->GetHandle();
    }
    state->driver = std::move(driver);
    // A negative duration becomes 0, which makes the tween jump to its end on the first advance
    // past the delay.
    state->duration = std::max(0.0f, duration);
    state->ease = ease;
    running_.push_back(state);
    return Tween(state);
}

std::size_t Tweens::Running() const {
    // Ended tweens can sit in the list until the next Step, so they are filtered out here.
    return static_cast<std::size_t>(std::count_if(
        running_.begin(), running_.end(),
        [](const auto& state) { return !state->finished && !state->liveness.expired(); }));
}

}  // namespace engine
