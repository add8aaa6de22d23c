#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace sdk {
class AdvertisingSdk;
}

namespace engine {
class Image;
class SceneObject;
}  // namespace engine

namespace bimbop {

/// Presentation around the hint control: dims the control's image while no rewarded advert
/// is ready, and when pressed then shows a short message for a while. The control's own
/// binding to the level manager's WatchAdHint is left as it is.
class HintAvailability : public engine::Component {
    ENGINE_COMPONENT("HintAvailability")
  public:
    explicit HintAvailability(sdk::AdvertisingSdk& advertising) : advertising_(advertising) {}

    /// The message object (a text), hidden until a press finds no advert ready.
    engine::Handle<engine::SceneObject> message;
    /// The control's alpha, as a share of its own, while no advert is ready.
    float dimmedAlpha = 0.45f;
    /// How long the message stays up.
    float messageSeconds = 2.0f;
    /// How often the control asks the advertising SDK whether an advert is ready.
    float pollSeconds = 1.0f;

    /// Bound to the control's click: shows the message when no advert is ready.
    void ExplainUnavailable();
    static void RegisterOperations();

  protected:
    void Awake() override;
    void Update() override;

  private:
    void HideMessage();
    bool Ready() const;

    sdk::AdvertisingSdk& advertising_;
    void Refresh();

    /// The image on the same object, held weakly: it may be destroyed before this component.
    engine::Handle<engine::Image> image_;
    float readyAlpha_ = 1.0f;
    bool ready_ = false;
    double nextPoll_ = 0;
};

}  // namespace bimbop
