#pragma once

#include <utility>

#include "bimbop/engine/tween/easing.h"
#include "bimbop/engine/tween/tween.h"
#include "engine/tween/tween_table.h"

namespace bimbop {

/// The scene fields that the move, rotate and scale helpers share: how their tween eases and
/// loops, which of its two variants plays, how long it takes and how long it waits first.
template <typename Variant>
struct TweenHelperFields {
    engine::Ease EaseType = engine::Ease::Linear;
    engine::LoopType loopType = engine::LoopType::None;
    /// Which variant plays; a value other than the second ("...From") plays the first.
    Variant toTransform{};
    /// Seconds the tween takes.
    float time = 1;
    /// Seconds before the tween starts.
    float delay = 0;

    /// `targets` (the "x", "y", "z" and "islocal" entries) with the shared entries added:
    /// time, ease, delay and the loop type.
    engine::TweenTable Table(engine::TweenTable targets) const {
        engine::TweenTable table = TableWithoutLoop(std::move(targets));
        table.insert_or_assign("looptype", loopType);
        return table;
    }
    /// As Table, without the loop type: the tween plays once whatever `loopType` says.
    engine::TweenTable TableWithoutLoop(engine::TweenTable targets) const {
        targets.insert_or_assign("time", time);
        targets.insert_or_assign("easetype", EaseType);
        targets.insert_or_assign("delay", delay);
        return targets;
    }
};

}  // namespace bimbop
