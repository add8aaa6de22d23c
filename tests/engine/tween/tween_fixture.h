#pragma once

#include "engine/core/world_fixture.h"
#include "engine/tween/tweens.h"

namespace engine::testing {

/// A 60-frames-per-second world with a tween system; 15 frames are 0.25 s.
class TweenTest : public WorldTest {
  protected:
    Tweens tweens{world};
};

}  // namespace engine::testing
