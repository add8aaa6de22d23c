#pragma once

#include "bimbop/engine/tween/tweens.h"
#include "engine/core/world_fixture.h"

namespace engine::testing {

/// A 60-frames-per-second world with a tween system; 15 frames are 0.25 s.
class TweenTest : public WorldTest {
  protected:
    Tweens tweens{world};
};

}  // namespace engine::testing
