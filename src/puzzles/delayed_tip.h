#pragma once

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"

namespace engine {
class SceneObject;
}

namespace bimbop {

/// Keeps a tip that would give the answer away (how to shake on a computer) hidden until the
/// player has been in the level for `delay` seconds, or sooner once the level's hint shows.
/// It shows the tip once per activation, so a tip that the puzzle hides (with the shake's
/// effect) stays hidden. Each activation of the component's object starts the wait again.
class DelayedTip : public engine::Component {
    ENGINE_COMPONENT("DelayedTip")
  public:
    /// The tip, hidden at each activation.
    engine::Handle<engine::SceneObject> tip;
    /// The level's hint; while it shows, the tip shows too. Optional.
    engine::Handle<engine::SceneObject> hint;
    /// Seconds of game time in the level before the tip shows.
    float delay = 20.0f;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    double shownAt_ = 0;
    bool revealed_ = false;
};

}  // namespace bimbop
