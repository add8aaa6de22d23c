#pragma once

#include <SDL.h>

#include "bimbop/engine/core/world.h"
#include "game/level_map.h"

namespace app::desktop {

/// The mouse wheel and the keys of a computer on the level map while it shows: the wheel and
/// the up and down arrows scroll a row, Page Up and Page Down most of a screen, Home and End
/// to the first and the last row. Without a map on screen they do nothing. Main thread only.
class MapScrollKeys {
  public:
    /// The world must outlive this object.
    explicit MapScrollKeys(engine::World& world) : world_(world) {}

    /// Takes one SDL event; only wheel turns and those key presses matter.
    void Handle(const SDL_Event& event);

  private:
    engine::World& world_;
};

}  // namespace app::desktop
