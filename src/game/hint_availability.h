#pragma once

#include <string>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"

namespace sdk {
class AdvertisingSdk;
enum class ShowResult : int;
}  // namespace sdk

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace bimbop {

/// Presentation around the hint control: dims the control's image while no rewarded advert
/// is ready, and says why no hint came whenever a press cannot give one: no advert ready, an
/// advert that failed to show ("No video available right now"), or one closed before its end
/// (the hint needs the whole video). The message stays up for `messageSeconds`. The control's
/// own binding to the level manager's WatchAdHint is left as it is.
class HintAvailability : public engine::Component {
    ENGINE_COMPONENT("HintAvailability")
  public:
    explicit HintAvailability(sdk::AdvertisingSdk& advertising) : advertising_(advertising) {}

    /// The message object, hidden until a press gives no hint.
    engine::Handle<engine::SceneObject> message;
    /// The text inside `message` that says why; optional (without it the scene's text stays).
    engine::Handle<engine::Text> messageText;
    /// The control's alpha, as a share of its own, while no advert is ready.
    float dimmedAlpha = 0.45f;
    /// How long the message stays up.
    float messageSeconds = 2.0f;
    /// How often the control asks the advertising SDK whether an advert is ready.
    float pollSeconds = 1.0f;

    /// Bound to the control's click: shows the message when no advert is ready.
    void ExplainUnavailable();
    /// Shows the message for an advert's outcome: for a failed or a skipped one.
    void ExplainResult(sdk::ShowResult result);
    static void RegisterOperations();

  protected:
    void Awake() override;
    /// Hears the level manager's advert outcomes.
    void Start() override;
    void Update() override;

  private:
    void ShowMessage(const std::string& text);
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
