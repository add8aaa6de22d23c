#include "sdk/in_game_advert/advert_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "engine/audio/audio_system.h"
#include "engine/i18n/translated.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"

namespace sdk {

namespace {

// Runs the overlay's step while the overlay still exists: the controls are separate objects.
template <typename Step>
std::function<void()> OnOverlay(AdvertOverlay* overlay, Step step) {
    return [target = engine::MakeHandle(overlay), step] {
        if (AdvertOverlay* alive = target.Get()) {
            (alive->*step)();
        }
    };
}

}  // namespace

// A negative countdown becomes exactly 0, so closing earns the reward from the start.
AdvertOverlay::AdvertOverlay(double countdownSeconds, CloseHandler onClose)
    : secondsLeft_(std::max(0.0, countdownSeconds)), onClose_(std::move(onClose)) {}

void AdvertOverlay::Awake() {
    view_ = BuildAdvertView(Object());
    view_.close->AddClickListener(OnOverlay(this, &AdvertOverlay::OnCloseControl));
    view_.closeVideo->AddClickListener(OnOverlay(this, &AdvertOverlay::OnCloseVideo));
    view_.keepWatching->AddClickListener(OnOverlay(this, &AdvertOverlay::OnKeepWatching));
    ShowCountdown();
    FitToScreen();
    // The advert has the floor: the game's music goes quiet under it.
    engine::LowerMusic(GetWorld(), true);
}

void AdvertOverlay::Update() {
    if (stage_ != Stage::Watching || secondsLeft_ == 0) {
        return;
    }
    // The clamp lands on exactly 0, which the equality tests rely on: 0.01 left and a frame of
    // 0.016 give 0, not -0.006.
    secondsLeft_ = std::max(0.0, secondsLeft_ - GetWorld().Time().unscaledDeltaTime);
    ShowCountdown();
}

// After everything else of the frame, so that a canvas made this frame cannot cover it.
void AdvertOverlay::LateUpdate() {
    FitToScreen();
}

void AdvertOverlay::OnDestroy() {
    engine::LowerMusic(GetWorld(), false);
    if (stage_ == Stage::Ended) {
        return;
    }
    engine::Log::Warning("advert '" + Object().Path() +
                         "' was removed before it was closed; its show failed");
    stage_ = Stage::Ended;
    if (CloseHandler handler = std::exchange(onClose_, nullptr)) {
        handler(ShowResult::Failed);
    }
}

void AdvertOverlay::OnCloseControl() {
    if (stage_ != Stage::Watching) {
        return;
    }
    // Before 0 a press only opens the question. Update counts only while Watching, so the time
    // left is the same after "Keep watching".
    if (secondsLeft_ == 0) {
        End(ShowResult::Finished);
    } else {
        Ask(true);
    }
}

void AdvertOverlay::OnCloseVideo() {
    if (stage_ == Stage::Asking) {
        End(ShowResult::Skipped);
    }
}

void AdvertOverlay::OnKeepWatching() {
    if (stage_ == Stage::Asking) {
        Ask(false);
    }
}

void AdvertOverlay::Ask(bool asking) {
    stage_ = asking ? Stage::Asking : Stage::Watching;
    if (engine::SceneObject* confirm = view_.confirm.Get()) {
        confirm->SetActive(asking);
    }
}

void AdvertOverlay::ShowCountdown() {
    if (engine::Text* countdown = view_.countdown.Get()) {
        // Rounded up, so 4.2 seconds left show as 5, and 1 stays until the countdown reaches 0.
        const int seconds = static_cast<int>(std::ceil(secondsLeft_));
        countdown->SetText(secondsLeft_ > 0
                               ? engine::Substituted(engine::TranslatedPlural(
                                                         "Reward in {1}", "Reward in {1}", seconds),
                                                     {std::to_string(seconds)})
                               : engine::Translated("Reward earned"));
    }
}

// Fits the whole 1080 x 1920 reference layout on the screen (matching the width on screens
// narrower than it, else the height), stretches the backdrops over the rest, and raises the
// advert's root above every other root, which is what puts it on top.
void AdvertOverlay::FitToScreen() {
    if (auto* scaler = Object().GetComponent<engine::CanvasScaler>()) {
        const engine::Vector2 reference = scaler->ReferenceResolution();
        // Compares the two aspect ratios by cross-multiplying. With a 1080 x 1920 reference, a
        // 1080 x 2400 screen gives 2,073,600 < 2,592,000, so the width is matched.
        const bool narrower = static_cast<float>(engine::Screen::Width()) * reference.y <
                              static_cast<float>(engine::Screen::Height()) * reference.x;
        scaler->SetMatchWidthOrHeight(narrower ? 0.0f : 1.0f);
    }
    if (const auto* canvas = Object().GetComponent<engine::Canvas>()) {
        LayOutAdvertView(view_, canvas->ReferenceSize());
    }
    engine::Transform* root = &GetTransform();
    // Sibling order counts only among objects with the same parent, so the climb goes up to the
    // root before raising it.
    while (root->Parent() != nullptr) {
        root = root->Parent();
    }
    root->SetAsLastSibling();
}

// The stage changes first, so that OnDestroy stays silent however soon Destroy leads to it. After
// Detach the handler is empty and the advert ends without a report.
void AdvertOverlay::End(ShowResult result) {
    stage_ = Stage::Ended;
    GetWorld().Destroy(&Object());
    if (CloseHandler handler = std::exchange(onClose_, nullptr)) {
        handler(result);
    }
}

}  // namespace sdk
