#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/world.h"
#include "engine/ui/event_trigger.h"
#include "puzzles/control_moves.h"

namespace app::desktop {

/// The arrow keys as the steering controls of the level being played: pressing one holds the
/// level's own on-screen control for that arrow (the object named "Left", "Right", "Up" or
/// "Down" with an event trigger, nearest the active steering puzzle), so a level that swaps
/// what its controls do (a mirror maze) keeps its twist on a keyboard; releasing it lets go, or
/// goes back to the control of an arrow still held. A steering puzzle without such controls is
/// steered in the arrow's own direction. Levels without a steering puzzle ignore the arrows.
/// Main thread only.
class SteeringKeys {
  public:
    /// The world must outlive this object.
    explicit SteeringKeys(engine::World& world) : world_(world) {}

    /// Takes one SDL event; only arrow key presses and releases matter.
    void Handle(const SDL_Event& event);
    /// True while an arrow is held.
    bool Active() const { return !held_.empty(); }

  private:
    /// Lets go of what the previous arrow held, then holds the latest arrow still down.
    void HoldLatest();

    engine::World& world_;
    // Direction words of the arrows held, the latest last.
    std::vector<std::string> held_;
    engine::Handle<bimbop::control_moves> puzzle_;
    // The on-screen control being held for an arrow, if the level has one.
    engine::Handle<engine::EventTrigger> control_;
};

}  // namespace app::desktop
