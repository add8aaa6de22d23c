#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/world.h"
#include "engine/ui/canvas_scaler.h"

namespace app::desktop {

/// Keeps the canvas setters' rule true while the window changes size: a tall screen makes
/// their canvas scalers match the width, any other screen gives back the scene's weight.
/// That weight is known only for scalers first seen on a screen that was not tall; the
/// others keep matching the width. Main thread only.
class TallScreenFit {
  public:
    /// Remembers the scalers of the world's canvas setters and their weights. Call once the
    /// scene has loaded.
    void Capture(const engine::World& world);
    /// Applies the rule for the current screen size.
    void Apply() const;

  private:
    std::vector<std::pair<engine::Handle<engine::CanvasScaler>, std::optional<float>>> scalers_;
};

}  // namespace app::desktop
