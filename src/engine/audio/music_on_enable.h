#pragma once

#include <string>

#include "bimbop/engine/core/component.h"

namespace engine {

/// Chooses the music of a page: `track` loops from the moment its object is shown, and
/// `trackOnHide`, when set, from the moment it is hidden (the title page's tune gives way to
/// the levels' one). Silent in a world without an audio system.
class MusicOnEnable : public Component {
    ENGINE_COMPONENT("MusicOnEnable")
  public:
    /// The track played while the object is shown.
    std::string track;
    /// The track played once it is hidden; "" leaves the music as it is.
    std::string trackOnHide;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
