#pragma once

#include <string>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/math/vector.h"
#include "engine/ui/image.h"

namespace bimbop {

/// Solves a shake level: keeps a low-pass filtered copy of the accelerometer reading and
/// treats a raw reading at least 3.5 g away from the filtered one as a shake. A shake completes
/// the level, ticks on `img` (on this object without one), shows `wakeup` in `img` and hides
/// `particleEffect`; it is acted on once per enabling of the component. Needs the world's input
/// system.
class ShakeDetect : public engine::Component {
    ENGINE_COMPONENT("ShakeDetect")
  public:
    /// The picture that changes on a shake.
    engine::Handle<engine::Image> img;
    /// The sprite name `img` shows after the shake.
    std::string wakeup;
    /// The effect switched off on a shake.
    engine::Handle<engine::SceneObject> particleEffect;

  protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

  private:
    void OnShake();

    float accelerometerUpdateInterval = 1.0f / 60.0f;
    float lowPassKernelWidthInSeconds = 1.0f;
    /// 3.5, squared before the first frame to compare with squared lengths.
    float shakeDetectionThreshold = 3.5f;
    float lowPassFilterFactor = 0;
    engine::Vector3 lowPassValue{};
    bool shaken_ = false;
};

}  // namespace bimbop
