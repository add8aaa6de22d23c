#pragma once

#include <optional>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/routine.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/transform.h"

namespace bimbop {

/// The shared right / wrong feedback of every puzzle: pops the tick or the cross up at the
/// answered object, optionally shaking that object. One per scene; puzzles reach it through
/// `instance`.
class AnimAnswer : public engine::Component {
    ENGINE_COMPONENT("AnimAnswer")
  public:
    /// The feedback component, set when one wakes (the last one woken wins); empty once it is
    /// destroyed.
    static engine::Handle<AnimAnswer> instance;

    /// The tick mark shown on a right answer.
    engine::Handle<engine::SceneObject> Tick;
    /// The cross mark shown on a wrong answer.
    engine::Handle<engine::SceneObject> Cross;

    /// Pops the tick up at `pos` (grows it from nothing to twice its size in 0.25 s), with a
    /// punch rotation of `pos` by up to 10 degrees about z when `isRoate` and a punch scale of
    /// `pos` when `isScale`, and plays the sound cue "right" (through the world's audio system,
    /// when it has one). Returns at once; the tweens need the world's Tweens system.
    void TickAnim(engine::Transform& pos, bool isRoate, bool isScale);
    /// As TickAnim, with the cross and the cue "wrong".
    void WrongAnim(engine::Transform& pos, bool isRoate, bool isScale);
    /// Waits 1 second of game time, then does what TickAnim does (nothing if `pos` was
    /// destroyed meanwhile). Start it with StartRoutine.
    engine::Routine TickAnim1(engine::Transform& pos, bool isRoate, bool isScale);
    /// The object the last tick or cross was shown at (empty before any, or once destroyed).
    const engine::Handle<engine::SceneObject>& Answered() const { return answered_; }
    /// Punch-scales `pos` alone, as the feedback does.
    void ScaleAnim(engine::Transform& pos);
    /// ScaleAnim for bindings, which pass the object; an empty object is logged as an error.
    void ScaleAnimObject(engine::SceneObject* pos);

  protected:
    void Awake() override;

  private:
    void PopUp(const engine::Handle<engine::SceneObject>& mark, const char* markField,
               engine::Transform& pos, bool isRoate, bool isScale);
    /// Puts the mark's badge (its first child) on the upper right corner of the image at
    /// `pos`, or where the scene put it (`sceneOffset`, taken the first time) when there is none.
    static void PlaceBadge(engine::SceneObject& mark, std::optional<engine::Vector3>& sceneOffset,
                           const engine::Transform& pos);

    // Where the scene puts each badge, for answers that draw no image.
    std::optional<engine::Vector3> tickBadgeOffset_;
    std::optional<engine::Vector3> crossBadgeOffset_;
    engine::Handle<engine::SceneObject> answered_;
};

}  // namespace bimbop
