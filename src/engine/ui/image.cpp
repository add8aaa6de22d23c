#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

bool Image::ContainsWorldPoint(Vector2 world) const {
    const Vector3 local = GetTransform().InverseTransformPoint(ToVector3(world));
    return std::abs(local.x) <= size_.x * 0.5f && std::abs(local.y) <= size_.y * 0.5f;
}

}  // namespace engine
