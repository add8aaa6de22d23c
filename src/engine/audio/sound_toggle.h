#pragma once

#include <string>
#include <string_view>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/scene_object.h"

namespace engine {

/// An on-screen sound or music switch. Toggle, bound to its button, flips the mute switch of
/// its `channel` kept in the world's stored settings (see AudioSystem); the look follows:
/// `soundOnLook` is active while sound plays, `mutedLook` while muted. Works in a world without an
/// audio system too. The world's store must be set before it wakes; a look left unset is an error
/// logged at wake.
class SoundToggle : public Component {
    ENGINE_COMPONENT("SoundToggle")
  public:
    /// What it switches: "sound" (the cues) or "music".
    std::string channel = "sound";
    /// Shown while sound plays.
    Handle<SceneObject> soundOnLook;
    /// Shown while muted.
    Handle<SceneObject> mutedLook;

    /// Mutes when sound plays, unmutes when muted.
    void Toggle();

  protected:
    void Awake() override;
    /// Shows the stored state, which may have changed while hidden.
    void OnEnable() override;

  private:
    void ShowState(bool muted);
    std::string_view Key() const;
};

}  // namespace engine
