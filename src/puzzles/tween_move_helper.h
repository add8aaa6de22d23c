#pragma once

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/routine.h"
#include "bimbop/engine/math/vector.h"
#include "bimbop/engine/tween/tween.h"
#include "engine/tween/tween_table.h"
#include "puzzles/tween_helper_fields.h"

namespace bimbop {

enum class MoveVariant { MoveTo = 0, MoveFrom = 1 };

/// Moves its object with a table-driven tween before its first frame, to `EndPoint` or from it
/// (x and y only), unless `playOnce` holds it back. The first move helper to run a frame in the
/// program also plays the shared play-once routine on its own object.
class TweenMoveHelper : public engine::Component, public TweenHelperFields<MoveVariant> {
    ENGINE_COMPONENT("TweenMoveHelper")
  public:
    using ToTransform = MoveVariant;

    /// The target (or start) position; z is not used.
    engine::Vector3 EndPoint{};
    /// Set for each launch by RegisterPuzzleComponents; the first move helper to run a frame
    /// clears it as it starts the play-once routine. Main thread only.
    static bool playTweenForOnce;
    /// Skips the tween before the first frame.
    bool playOnce = false;
    /// Positions are local to the parent rather than world positions.
    bool islocal = false;

    /// Starts the move tween on this object with the table built from the fields.
    void PlayTween();
    /// The play-once routine: the tween without a loop, then, `time` seconds later, a second
    /// one of the same variant to the world position the object has reached.
    engine::Routine PlayTweenForOnce();

  protected:
    void Start() override;
    void Update() override;

  private:
    engine::Tween StartVariant(const engine::TweenTable& table);
};

}  // namespace bimbop
