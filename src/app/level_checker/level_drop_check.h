#pragma once

#include <string>
#include <vector>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/math/vector.h"
#include "engine/scene/scene_loader.h"

namespace app {

/// One drop of a level's solution onto an object: a `drag PIECE TARGET` line whose TARGET is
/// an object path, with the solution lines before and after it.
struct SolutionDrop {
    std::vector<std::string> before;
    std::string piece;
    std::string target;
    std::vector<std::string> after;
};

/// The drops of a solution onto objects; a drag to a world point is not one.
std::vector<SolutionDrop> SolutionDrops(const engine::LevelSolution& solution);

/// Where one drop test lets go of the piece, and whether the level must then be solved.
struct DropPlace {
    /// What the drop is, for the failure line: "with its left edge over 'PATH'".
    std::string what;
    /// The world point the piece's pivot is dragged to (the finger goes down on the pivot).
    engine::Vector2 to;
    bool solves = false;
};

/// The drop tests of a drop in the world as it stands before it: the piece's picture with each
/// of its four edges over the target's centre (the solution must follow), and the picture
/// wholly beside the target's picture (nothing may follow), on the first side where the
/// piece's bounds let the pointer go and the picture stays on screen. A place that the
/// piece's bounds do not let the pointer reach is named in `problems` instead.
std::vector<DropPlace> DropPlaces(const engine::World& world, const SolutionDrop& drop,
                                  std::vector<std::string>& problems);

/// Every drag piece of the level whose bounds let it leave the screen or cover the level's
/// question: the piece's picture at each corner of the box its bounds clamp the pointer to,
/// grabbed at its pivot. One line each, naming the piece. Reads the level as its file left it.
std::vector<std::string> PieceBoundsProblems(const engine::SceneObject& level);

}  // namespace app
