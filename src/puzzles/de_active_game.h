#pragma once

#include "bimbop/engine/core/component.h"

namespace engine {
class ComponentRegistry;
}

namespace bimbop {

void RegisterScenePuzzleAndHelperComponents(engine::ComponentRegistry& components);

/// Hides its own object `_delay` seconds after every activation.
class DeActiveGame : public engine::Component {
    ENGINE_COMPONENT("DeActiveGame")
  public:
    /// Seconds of game time from each enabling to the self-deactivation.
    float _delay = 0;

  protected:
    void OnEnable() override;

  private:
    friend void RegisterScenePuzzleAndHelperComponents(engine::ComponentRegistry& components);
    /// Reached by the delayed call that enabling schedules.
    void DeActive();
};

}  // namespace bimbop
