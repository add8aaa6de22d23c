#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/tween/tween.h"

namespace engine {

/// What a new tween animates: an identity for replacement, the token that says whether the
/// target still exists, and (for tweens that belong to an object) that object.
struct TweenTarget {
    /// What is animated (the transform or image); tweens of one kind on it replace each other.
    const void* identity = nullptr;
    /// Expires when the target is destroyed; the tween then ends without touching it.
    std::weak_ptr<const char> liveness;
    /// When set, the tween's clock stops while this object is inactive in the hierarchy.
    SceneObject* pausesWithObject = nullptr;
};

/// Advances every running tween once per frame, at the tweens phase, by the frame's game
/// delta time. Starting a tween of one kind on a target replaces (stops, without its
/// on-complete callback) the running tween of that kind on that target. A tween whose
/// target is destroyed ends without touching it. Adds itself to the world on construction
/// and removes itself on destruction, so it must not outlive the world; main thread only.
class Tweens : public FrameSystem {
  public:
    /// Joins `world`'s systems.
    explicit Tweens(World& world);
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    /// The world's tween system; nullptr, with an error naming `operation` and the object
    /// path, when the world has none.
    static Tweens* Of(World& world, std::string_view operation, const SceneObject& object);

    /// At FramePhase::Tweens advances every running tween; other phases do nothing. Tweens
    /// started by an on-complete callback during the step first advance in the next frame.
    void Step(FramePhase phase) override;

    /// Starts a tween of `duration` seconds; it first advances in the next tweens phase.
    Tween Start(TweenTarget target, TweenKind kind, std::unique_ptr<TweenDriver> driver,
                float duration, Ease ease);
    /// The number of tweens still running (waiting out a delay included).
    std::size_t Running() const;

  private:
    World& world_;
    std::vector<std::shared_ptr<TweenState>> running_;
};

}  // namespace engine
