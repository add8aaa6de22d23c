#include "puzzles/tween_scale_helper.h"

#include "bimbop/engine/core/scene_object.h"
#include "engine/tween/table_tweens.h"

namespace bimbop {

void TweenScaleHelper::PlayTween() {
    const engine::TweenTable table = Table({{"x", EndPoint.x}, {"y", EndPoint.y}});
    tween_ = toTransform == ToTransform::ScaleFrom ? engine::ScaleFrom(Object(), table)
                                                   : engine::ScaleTo(Object(), table);
}

void TweenScaleHelper::OnEnable() {
    pos = GetTransform().LocalScale();
    PlayTween();
}

void TweenScaleHelper::OnDisable() {
    // A tween left running (the component switched off on an active object) would write over
    // the restored scale, so it ends here.
    tween_.Kill();
    GetTransform().SetLocalScale(pos);
}

}  // namespace bimbop
