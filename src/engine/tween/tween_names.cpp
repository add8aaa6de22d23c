/*
 * Builds name tables for the eases and loop types from EaseName and LoopTypeName, then hands each
 * over whole through EnumNames.
 */
#include "engine/tween/tween_names.h"

#include <string>
#include <utility>

#include "bimbop/engine/tween/easing.h"
#include "bimbop/engine/tween/tween.h"
#include "engine/scene/field_codecs.h"

namespace engine {

void RegisterTweenEnumNames() {
    EnumNames<Ease>::Table eases;
    // Counts on the eases running without gaps from 0 to Spring; one placed after Spring would get
    // no name.
    for (int i = 0; i <= static_cast<int>(Ease::Spring); ++i) {
        const auto ease = static_cast<Ease>(i);
        eases.emplace_back(std::string(EaseName(ease)), ease);
    }
    EnumNames<Ease>::Set(std::move(eases));
    EnumNames<LoopType>::Table loops;
    for (LoopType type : {LoopType::None, LoopType::Loop, LoopType::PingPong}) {
        loops.emplace_back(std::string(LoopTypeName(type)), type);
    }
    EnumNames<LoopType>::Set(std::move(loops));
}

}  // namespace engine
