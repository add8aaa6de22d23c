/*
 * Limits the fill to 0..1 and takes world points into local space for the rectangle test.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "bimbop/engine/core/transform.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

bool Image::ContainsWorldPoint(Vector2 world) const {
    return ContainsLocalPoint(GetTransform().InverseTransformPoint(ToVector3(world)).XY());
}

}  // namespace engine
