#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "puzzles/control_moves.h"

namespace app::desktop {

/// The arrow keys as the steering controls of the level being played: pressing one holds
/// that direction on the active steering puzzle, releasing it lets go, or goes back to the
/// direction of an arrow still held. Levels without a steering puzzle ignore them. Main
/// thread only.
class SteeringKeys {
  public:
    /// The world must outlive this object.
    explicit SteeringKeys(engine::World& world) : world_(world) {}

    /// Takes one SDL event; only arrow key presses and releases matter.
    void Handle(const SDL_Event& event);
    /// True while an arrow is held.
    bool Active() const { return !held_.empty(); }

  private:
    /// The steering puzzle of an active level, or nullptr.
    bimbop::control_moves* FindPuzzle() const;

    engine::World& world_;
    // Direction words of the arrows held, the latest last.
    std::vector<std::string> held_;
    engine::Handle<bimbop::control_moves> puzzle_;
};

}  // namespace app::desktop
