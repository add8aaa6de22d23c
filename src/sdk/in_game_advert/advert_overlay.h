#pragma once

#include <functional>

#include "bimbop/engine/core/component.h"
#include "sdk/advertising.h"
#include "sdk/in_game_advert/advert_view.h"

namespace sdk {

/// The advert on the screen, on the object of its canvas: builds the house advert when it
/// wakes, counts down in unscaled frame time, asks before an early close (the countdown
/// waits meanwhile) and keeps its canvas above every other one. It ends once: Finished when
/// closed after the countdown, Skipped when an early close is confirmed, Failed when its
/// object is destroyed first; it then removes its object. The game's music is lowered while
/// it is on the screen. Needs a Canvas and a CanvasScaler
/// on its object, added before it.
class AdvertOverlay : public engine::Component {
    ENGINE_COMPONENT("AdvertOverlay")
  public:
    using CloseHandler = std::function<void(ShowResult)>;

    /// `onClose` hears the outcome once, at the moment the advert ends.
    AdvertOverlay(double countdownSeconds, CloseHandler onClose);

    /// Forgets the close handler, for an owner that goes away before the advert ends.
    void Detach() { onClose_ = nullptr; }

    /// Seconds of countdown left; 0 once closing earns the reward.
    double SecondsLeft() const { return secondsLeft_; }
    /// True while the early-close question is on the screen.
    bool Asking() const { return stage_ == Stage::Asking; }

  protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    enum class Stage { Watching, Asking, Ended };

    void OnCloseControl();
    void OnCloseVideo();
    void OnKeepWatching();
    void Ask(bool asking);
    void ShowCountdown();
    void FitToScreen();
    void End(ShowResult result);

    double secondsLeft_;
    CloseHandler onClose_;
    AdvertView view_;
    Stage stage_ = Stage::Watching;
};

}  // namespace sdk
