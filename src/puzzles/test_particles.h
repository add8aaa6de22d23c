#pragma once

#include "bimbop/engine/core/component.h"

namespace engine {
class ComponentRegistry;
}

namespace bimbop {

void RegisterScenePuzzleAndHelperComponents(engine::ComponentRegistry& components);

/// Freezes the particle effect of its object (and the effects below it) `delay` seconds after
/// every activation; nothing resumes it.
class TestParticles : public engine::Component {
    ENGINE_COMPONENT("TestParticles")
  public:
    /// Seconds of game time from each enabling to the pause.
    float delay = 1.15f;

  protected:
    void OnEnable() override;

  private:
    friend void RegisterScenePuzzleAndHelperComponents(engine::ComponentRegistry& components);
    /// Reached by the delayed call that enabling schedules.
    void DD();
};

}  // namespace bimbop
