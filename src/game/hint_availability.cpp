/*
 * Polls the advertising SDK on unscaled time and sets the image's alpha from the answer. A press
 * polls again at once, and shows the message on a timer if no advert is ready.
 */
#include "game/hint_availability.h"

#include "engine/core/operations.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "game/game_manager.h"
#include "sdk/advertising.h"

namespace bimbop {

void HintAvailability::RegisterOperations() {
    engine::OperationRegistry& operations = engine::OperationRegistry::Instance();
    operations.Register("ExplainUnavailable", &HintAvailability::ExplainUnavailable);
    operations.Register("HideMessage", &HintAvailability::HideMessage);
}

void HintAvailability::Awake() {
    image_ = engine::MakeHandle(Object().GetComponent<engine::Image>());
    if (const engine::Image* image = image_.Get()) {
        // Dimming scales this starting alpha, not the current one, so repeated polls don't fade
        // the image further: 0.8 dims to 0.8 * 0.45 = 0.36 each time.
        readyAlpha_ = image->GetColor().a;
    }
    if (engine::SceneObject* shown = message.Get()) {
        shown->SetActive(false);
    }
}

void HintAvailability::Update() {
    if (GetWorld().Time().unscaledTime >= nextPoll_) {
        Refresh();
    }
}

void HintAvailability::Refresh() {
    ready_ = Ready();
    nextPoll_ = GetWorld().Time().unscaledTime + pollSeconds;
    if (engine::Image* image = image_.Get()) {
        image->SetColor(
            image->GetColor().WithAlpha(ready_ ? readyAlpha_ : readyAlpha_ * dimmedAlpha));
    }
}

void HintAvailability::ExplainUnavailable() {
    // The last poll may be up to `pollSeconds` old, so the press asks again before deciding.
    Refresh();
    engine::SceneObject* shown = message.Get();
    if (ready_ || shown == nullptr) {
        return;
    }
    shown->SetActive(true);
    // Without this, a second press 1.5 s into a 2 s message would lose it after 0.5 s.
    CancelInvoke("HideMessage");
    Invoke("HideMessage", messageSeconds);
}

void HintAvailability::HideMessage() {
    if (engine::SceneObject* shown = message.Get()) {
        shown->SetActive(false);
    }
}

bool HintAvailability::Ready() const {
    return advertising_.IsReady(GameManager::HINT_PLACEMENT);
}

}  // namespace bimbop
