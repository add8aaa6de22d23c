#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/tween/easing.h"

namespace engine {

class SceneObject;

/// How a tween repeats: not at all, restarting from its start value, or back and forth.
enum class LoopType { None, Loop, PingPong };

/// "none", "loop", "pingPong".
std::string_view LoopTypeName(LoopType type);
/// The loop type with that name, ignoring letter case; nullopt for an unknown name.
std::optional<LoopType> ParseLoopType(std::string_view name);

/// What a tween drives. A new tween of one kind on a target replaces the running tween of
/// the same kind on that target; tweens of different kinds run side by side.
enum class TweenKind {
    /// A shake of a transform's local scale (PunchScale()).
    PunchScale,
    /// A shake of a transform's local Euler angles (PunchRotation()).
    PunchRotation,
    /// A transform's world x position (MoveXTo()).
    MoveX,
    /// An image's colour alpha (FadeAlphaTo()).
    FadeAlpha,
    /// An image's fill amount (FillAmountTo()).
    FillAmount,
    /// A transform's local scale, from a table of values.
    Scale,
    /// A transform's position, from a table of values.
    Move,
    /// A transform's Euler angles, from a table of values.
    Rotate,
};

/// Writes a tween's value into its target. Called only while the target is alive.
class TweenDriver {
  public:
    virtual ~TweenDriver() = default;
    /// Called once when the delay has passed, before the first Apply: read start values here.
    virtual void Begin() {}
    /// Writes the value at eased progress `progress` (0 the start, 1 the end; eases may
    /// overshoot either side).
    virtual void Apply(float progress) = 0;
    /// Called when a newer tween of the same kind takes over, before the newer one begins.
    virtual void Replaced() {}
};

/// The bookkeeping of one running tween, shared between the Tweens system and handles.
struct TweenState {
    /// Identity of what is animated; only compared, never dereferenced.
    const void* target = nullptr;
    /// What is animated; with `target`, decides which running tween a new one replaces.
    TweenKind kind = TweenKind::Scale;
    /// Dropped with the target: the tween then ends without touching it.
    std::weak_ptr<const char> liveness;
    /// With `pausesWhileInactive`, the tween's clock stops while this object is inactive.
    Handle<SceneObject> activity;
    /// Writes the tween's values into the target.
    std::unique_ptr<TweenDriver> driver;
    /// Seconds of game time one leg takes; 0 ends the tween as soon as its delay has passed.
    float duration = 0;
    /// Seconds of game time before the first leg; never negative.
    float delay = 0;
    /// The curve each leg's progress goes through.
    Ease ease = Ease::OutQuad;
    /// How the legs after the first repeat.
    LoopType loopType = LoopType::None;
    /// Legs to play (each `duration` long, a ping-pong leg goes one way); -1 forever.
    int loops = 1;
    /// Called once when the tween completes (its last leg played, or Kill(true)); may be empty.
    std::function<void()> onComplete;
    /// Game seconds the tween has advanced, its delay included.
    double elapsed = 0;
    /// True when `activity` is set and the tween's clock stops while it is inactive.
    bool pausesWhileInactive = false;
    /// True once the delay has passed and the driver's Begin() has run.
    bool begun = false;
    /// True once the tween has completed, been killed or replaced, or lost its target.
    bool finished = false;

    /// Moves the tween's clock on by `seconds` and writes its value; ends it quietly when
    /// the target is gone.
    void Advance(double seconds);
    /// Writes the end value of the last leg and calls on-complete (once).
    void Complete();
};

/// A handle to a running tween for fluent configuration. Every call on a handle whose
/// tween has ended (or that never started) does nothing. Main thread only.
class Tween {
  public:
    Tween() = default;
    /// A handle on the tween `state`, as Tweens::Start() makes it.
    explicit Tween(std::weak_ptr<TweenState> state) : state_(std::move(state)) {}

    /// The easing curve; takes effect from the next frame.
    Tween& SetEase(Ease ease);
    /// Seconds of game time before the tween begins; only meaningful before it has begun.
    Tween& SetDelay(float seconds);
    /// Plays `count` legs (-1: forever) of the given kind; 1 is a single play.
    Tween& SetLoops(int count, LoopType type = LoopType::Loop);
    /// Called once after the last leg has written its end value; not called when the tween
    /// is killed, replaced or its target is destroyed.
    Tween& OnComplete(std::function<void()> callback);

    /// Stops the tween where it is; with `complete`, writes its end value and calls the
    /// on-complete callback first.
    void Kill(bool complete = false);
    /// True while the tween waits out its delay or plays.
    bool IsActive() const;

  private:
    std::weak_ptr<TweenState> state_;
};

}  // namespace engine
