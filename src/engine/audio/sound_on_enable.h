#pragma once

#include <string>

#include "bimbop/engine/core/component.h"

namespace engine {

/// Plays `cue` each time it becomes active and enabled: a panel that sounds when it is
/// shown. An object that starts active sounds as the scene loads. An empty cue is an error,
/// logged at wake with the object's path.
class SoundOnEnable : public Component {
    ENGINE_COMPONENT("SoundOnEnable")
  public:
    /// The cue played.
    std::string cue;

  protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace engine
