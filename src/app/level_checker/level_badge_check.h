#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/level_checker/level_contrast.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"

namespace app {

/// The most of a tick's or cross's drawn pixels that may lie on what the move revealed.
inline constexpr double kMostBadgeCover = 0.05;

/// What each object of a level showed before a move: whether it was drawn, and its picture.
class RevealBaseline {
  public:
    explicit RevealBaseline(const engine::SceneObject& level);

    /// Whether the move revealed `object`: it is drawn now and was hidden before, or it draws
    /// another picture than it did.
    bool Revealed(const engine::SceneObject& object) const;

  private:
    struct Shown {
        bool drawn = false;
        std::string sprite;
    };
    static Shown Now(const engine::SceneObject& object);

    std::map<std::string, Shown> before_;
};

/// The tick or cross showing after `move` ("after its solution"), when it covers more than
/// kMostBadgeCover of its drawn pixels with what the move revealed (RevealBaseline) or the text
/// of the answered object: one line naming the most covered object. Measured from the pixels
/// `paint` draws of each alone; a backdrop that fills more than half the screen, which lies
/// behind any badge, is left out. Nothing when no badge shows. Leaves the world as it found it.
std::optional<std::string> BadgeCoverProblem(engine::World& world, const engine::SceneObject& level,
                                             const RevealBaseline& before,
                                             const ScreenPainter& paint, std::string_view move);

/// The badge of the tick or cross that shows, or null.
const engine::SceneObject* ShownBadge();

}  // namespace app
