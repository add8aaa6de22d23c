#pragma once

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/math/vector.h"

namespace engine {

class SceneObject;

/// Brings its object in with a short move: from `offset` (reference pixels, added to the
/// place the scene gives it) and `fromScale` times its size back to its place and size over
/// `seconds` of game time, easing out. Plays at every enabling when `playOnEnable`, and
/// whenever `SlideIn` is called (a control that starts the next level slides the levels in).
/// Needs the world's Tweens system.
class SlideIn : public Component {
    ENGINE_COMPONENT("SlideIn")
  public:
    /// Where the move starts, relative to the object's place in the scene.
    Vector2 offset{0, -400};
    /// The size the move starts at, relative to the object's scale in the scene (1: no
    /// growing).
    float fromScale = 1;
    /// How long the move takes.
    float seconds = 0.22f;
    /// Whether enabling the object plays the move.
    bool playOnEnable = true;

    /// Plays the move from the start, wherever an earlier one had got to.
    void Play();
    /// Gives `follower` (shown together with this object, drawn elsewhere in the hierarchy)
    /// the same move from where and how large it is now, so that the two arrive together.
    void Carry(SceneObject& follower) const;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    Vector3 restPosition_{};
    Vector3 restScale_{1, 1, 1};
};

}  // namespace engine
